// quorvel-tray's process-wide object: the taskbar stand-in on screen, its place, its tray
// icon, and (once merged with the session layer) its windows for other processes.
#pragma once

#include "tray/ClockTrayIcon.h"
#include "tray/ClockWindow.h"
#include "tray/WindowPlace.h"

#include <QObject>
#include <QTimer>
#include <memory>

namespace quorvel::tray {

class TrayHost : public QObject {
    Q_OBJECT
public:
    TrayHost();
    ~TrayHost() override;

    TaskbarWindow &taskbar() { return m_taskbar; }

private:
    void place();
    void watchScreens();
    void windowMoved();
    void rememberPlace();

    TaskbarWindow m_taskbar;
    std::unique_ptr<ClockTrayIcon> m_trayIcon;
    StoredPlace m_store;
    std::optional<QPoint> m_chosen;  // where the user put the window
    QPoint m_placed;                 // where this program last put it
    QTimer m_saveLater;              // a drag moves many times; the place is kept once
};

} // namespace quorvel::tray
