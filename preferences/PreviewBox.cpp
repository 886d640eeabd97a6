#include "preferences/PreviewBox.h"

#include "platform/desktop/SystemAppearance.h"

#include <QPainter>
#include <QVBoxLayout>

namespace quorvel::preferences {

PreviewBox::PreviewBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox1"));
    setMinimumHeight(64);
    // Every pixel is painted from the image, so Qt need not clear the box first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage PreviewBox::renderImage()
{
    QImage image(size(), QImage::Format_ARGB32);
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
    box->setParent(panel);
    layout->addWidget(box);
    return panel;
}

} // namespace quorvel::preferences
