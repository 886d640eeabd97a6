// quorvel-tray's process-wide object: the taskbar stand-in on screen, its place, its tray
// icon, its windows as other processes find and message them, and the host of their hooks.
#pragma once

#include "platform/desktop/Hooks.h"
#include "platform/desktop/SessionWindow.h"
#include "tray/ClockTrayIcon.h"
#include "tray/ClockWindow.h"
#include "tray/LayerClock.h"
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
    platform::HookHost &hooks() { return m_hooks; }

private:
    // The session window that the widget plays, owned by the widget and named on it.
    platform::SessionWindow *publish(QWidget *widget, const char *windowClass, platform::HWND parent);
    void publishWindows();
    void hookRemoved(quint32 hook);

    // On Wayland: the clock in a layer surface (true also when there is none to show it in).
    bool showInLayer();
    void place();
    void watchScreens();
    void windowMoved();
    void rememberPlace();

    platform::HookHost m_hooks;  // outlives the windows attached to it
    TaskbarWindow m_taskbar;
    std::unique_ptr<LayerClock> m_layerClock;  // Wayland with a layer shell
    std::unique_ptr<ClockTrayIcon> m_trayIcon;
    StoredPlace m_store;
    std::optional<QPoint> m_chosen;  // where the user put the window
    bool m_overPanel = false;        // dropped outside every work area: kept on the screen
    QPoint m_placed;                 // where this program last put it
    QPoint m_placedBefore;           // and where before that: a late report of it is no drag
    QTimer m_saveLater;              // a drag moves many times; the place is kept once
};

} // namespace quorvel::tray
