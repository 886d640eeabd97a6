/*
 * Renders a page's preview into an off-screen image and copies it to the widget when Qt asks for a
 * paint. The box supplies size, pixel ratio and background, the painter function the content;
 * without a painter only the background shows.
 */
#include "preferences/PreviewBox.h"

#include "platform/desktop/SystemAppearance.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace quorvel::preferences {

PreviewBox::PreviewBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox1"));
    setMinimumHeight(64);
    // Every pixel is painted from the image, so Qt need not clear the box first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage ratioImage(QSize size, qreal ratio)
{
    // Rounded up so that a fraction of a pixel is not cut off: 101 wide at ratio 1.5 is 151.5,
    // hence 152. The pixels start uninitialised, so the caller must fill them.
    QImage image(qCeil(size.width() * ratio), qCeil(size.height() * ratio), QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

QSize boxSize(const QImage &box) { return box.deviceIndependentSize().toSize(); }

QImage PreviewBox::renderImage()
{
    QImage image = ratioImage(size(), devicePixelRatioF());
    image.fill(platform::systemColor(platform::SystemColor::ButtonFace));
    if (m_painter)
        m_painter(image);
    return image;
}

void PreviewBox::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(0, 0, renderImage());
}

QFrame *previewPanel(PreviewBox *box, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("pnlPreview"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(1, 1, 1, 1);
    // The panel becomes the box's parent and so its owner.
    box->setParent(panel);
    layout->addWidget(box);
    return panel;
}

} // namespace quorvel::preferences
