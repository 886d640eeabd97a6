/*
 * Paints one analog clock, or the reason why there is none. setMoment stores the time and asks for
 * a repaint; paintEvent then has picture build the whole image and puts it on the widget at once.
 */
#include "dialogs/AnalogClockBox.h"

#include "deskclock/AnalogClockDrawer.h"

#include <QPainter>
#include <QTextOption>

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
    // Covers the whole image, as the opaque paint attribute requires.
    image.fill(palette().color(QPalette::Button));
    const QSize face = m_drawer.GetClockSize();
    QPainter g(&image);
    if (!face.isValid()) {
        // Nothing to draw: the box says why instead of staying empty.
        g.setPen(palette().color(QPalette::ButtonText));
        g.setFont(font());
        QTextOption wrapped(Qt::AlignCenter);
        wrapped.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        g.drawText(QRectF(rect().adjusted(kTextInset, kTextInset, -kTextInset, -kTextInset)), m_drawer.SkinProblem(),
                   wrapped);
        return image;
    }
    // A 150 pixel face in the 179 pixel box is moved by 29 / 2 = 14; one of 200 is moved by -10
    // and loses its edges.
    g.translate((width() - face.width()) / 2, (height() - face.height()) / 2);
    m_drawer.Draw(g, m_moment);
    return image;
}

void AnalogClockBox::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(0, 0, picture());
}

} // namespace quorvel::dialogs
