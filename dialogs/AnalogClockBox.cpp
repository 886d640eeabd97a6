#include "dialogs/AnalogClockBox.h"

#include "deskclock/AnalogClockDrawer.h"

#include <QPainter>

namespace quorvel::dialogs {

AnalogClockBox::AnalogClockBox(deskclock::TAnalogClockDrawer &drawer, QWidget *parent)
    : QWidget(parent), m_drawer(drawer)
{
    setFixedSize(kSide, kSide);
    // Every pixel is painted from the off-screen picture: nothing to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AnalogClockBox::setMoment(core::LocalTime moment)
{
    m_moment = moment;
    update();
}

QImage AnalogClockBox::picture() const
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(palette().color(QPalette::Button));
    const QSize face = m_drawer.GetClockSize();
    if (face.isValid()) {
        QPainter g(&image);
        g.translate((width() - face.width()) / 2, (height() - face.height()) / 2);
        m_drawer.Draw(g, m_moment);
    }
    return image;
}

void AnalogClockBox::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(0, 0, picture());
}

} // namespace quorvel::dialogs
