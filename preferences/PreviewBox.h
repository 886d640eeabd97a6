// The live preview of a page ("PaintBox1"): drawn off screen into an ARGB image of the box's
// size at the screen's pixel ratio by the page's painter, then copied to the screen. Painters
// work in the box's logical pixels (boxSize), the image's ratio scales them.
#pragma once

#include <QFrame>
#include <QImage>

#include <functional>

namespace quorvel::preferences {

class PreviewBox : public QWidget {
    Q_OBJECT
public:
    using Painter = std::function<void(QImage &box)>;
    explicit PreviewBox(QWidget *parent);

    void setPainter(Painter painter) { m_painter = std::move(painter); }
    // The image the painter would draw now, at the box's size and pixel ratio (benchmarks and tests).
    QImage renderImage();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Painter m_painter;
};

// An ARGB image of a logical size at a pixel ratio (size * ratio pixels), and that logical size.
QImage ratioImage(QSize size, qreal ratio);
QSize boxSize(const QImage &box);

// The lowered panel that holds a preview box.
QFrame *previewPanel(PreviewBox *box, QWidget *parent);

} // namespace quorvel::preferences
