// The clock in the desktop's system tray: its tooltip is the clock window's, and its clicks
// reach the clock window as if they were made on it, so that whoever handles the clock's
// clicks (the plain clock, or a hook library) handles these too.
#pragma once

#include <QEvent>
#include <QMenu>
#include <QObject>
#include <QPointingDevice>
#include <QSystemTrayIcon>

namespace quorvel::tray {

class ClockTrayIcon : public QObject {
    Q_OBJECT
public:
    // Shown at once; Qt puts it into a system tray when one appears later.
    explicit ClockTrayIcon(QWidget *clock);

    const QSystemTrayIcon &icon() const { return m_icon; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void forward(QSystemTrayIcon::ActivationReason reason);
    void sendMouse(QEvent::Type type, Qt::MouseButtons buttons);
    void offerMenu();

    QWidget *m_clock;
    QMenu m_menu;  // before the icon, which may hold it, so that it goes after the icon
    QSystemTrayIcon m_icon;
    QPointingDevice m_device;
};

} // namespace quorvel::tray
