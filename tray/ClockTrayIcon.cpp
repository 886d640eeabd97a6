// The tray icon of quorvel-tray: a small clock face, the clock window's tooltip, its clicks
// handed to the clock window, and the program's menu while a hook offers it.
#include "tray/ClockTrayIcon.h"

#include "trayclock/hooklib/HostBoundary.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace quorvel::tray {

namespace {

QIcon clockFace()
{
    constexpr int kSize = 64;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(4, 4, kSize - 8, kSize - 8));
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre(kSize / 2.0, kSize / 2.0);
    p.drawLine(centre, centre + QPointF(0, -20));  // the minute hand at twelve
    p.drawLine(centre, centre + QPointF(13, 0));   // the hour hand at three
    return QIcon(pixmap);
}

// The installed theme icon, else the face drawn here.
QIcon trayIcon()
{
    return QIcon::fromTheme(QStringLiteral("io.quorvel.Quorvel"), QIcon::fromTheme(QStringLiteral("quorvel"), clockFace()));
}

} // namespace

ClockTrayIcon::ClockTrayIcon(QWidget *clock)
    : m_clock(clock), m_icon(trayIcon()),
      // The forwarded clicks come from a device of their own: made on the mouse, they would
      // count as its last press, and the icon's next real press would make no double click.
      m_device(QStringLiteral("quorvel-tray icon clicks"), 1, QInputDevice::DeviceType::Mouse,
               QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3)
{
    m_icon.setToolTip(clock->toolTip());
    clock->installEventFilter(this);
    m_menu.setTitle(QStringLiteral("Quorvel"));
    m_menu.installEventFilter(this);
    clock->setProperty(trayclock::hooklib::kTrayMenuProperty, QVariant::fromValue<QObject *>(&m_menu));
    connect(&m_icon, &QSystemTrayIcon::activated, this, &ClockTrayIcon::forward);
    m_icon.show();
}

bool ClockTrayIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_clock && event->type() == QEvent::ToolTipChange)
        m_icon.setToolTip(m_clock->toolTip());
    if (watched == &m_menu && (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved))
        QMetaObject::invokeMethod(this, &ClockTrayIcon::offerMenu, Qt::QueuedConnection);  // once filled or emptied
    return false;
}

void ClockTrayIcon::offerMenu()
{
    // Qt exports the menu over dbusmenu to a StatusNotifierItem host, or shows it itself on a
    // right click in an XEmbed tray.
    QMenu *menu = m_menu.isEmpty() ? nullptr : &m_menu;
    if (m_icon.contextMenu() != menu)
        m_icon.setContextMenu(menu);
}

void ClockTrayIcon::sendMouse(QEvent::Type type, Qt::MouseButtons buttons)
{
    const QPointF local = QRectF(m_clock->rect()).center();
    QMouseEvent event(type, local, m_clock->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier, &m_device);
    QCoreApplication::sendEvent(m_clock, &event);
}

void ClockTrayIcon::forward(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        sendMouse(QEvent::MouseButtonPress, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, Qt::NoButton);
        break;
    case QSystemTrayIcon::DoubleClick:
        sendMouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
        sendMouse(QEvent::MouseButtonRelease, Qt::NoButton);
        break;
    case QSystemTrayIcon::Context: {
        if (m_icon.contextMenu())
            break;  // the program's menu, which the tray shows
        const QPoint global = QCursor::pos();
        QContextMenuEvent event(QContextMenuEvent::Mouse, m_clock->mapFromGlobal(global), global);
        QCoreApplication::sendEvent(m_clock, &event);
        break;
    }
    default:
        break;
    }
}

} // namespace quorvel::tray
