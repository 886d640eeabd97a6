// The main window's taskbar hook in the program: the tray clock's hook manager, which
// loads the hook library from the program's own folder.
#pragma once

#include "shell/TaskbarHook.h"

#include <QString>

class QProcess;

#include <memory>

namespace quorvel::trayclock {
class HookManager;
}

namespace quorvel::app {

class TrayClockHook : public shell::TaskbarHook {
public:
    // The hook library is looked for in libraryFolder; empty: the private folder of the
    // program's own installation.
    explicit TrayClockHook(const QString &libraryFolder = {});
    ~TrayClockHook() override;

    int loadHookLibrary() override;
    int installHook(quint32 mainWindow) override;
    void unloadHookLibrary() override;
    void rememberClockWindow() override;
    bool postToClockWindow(quint32 message, quint64 wParam = 0) override;
    bool rehookRestartedTaskbar(quint32 mainWindow) override;

private:
    void startTaskbarWhenMissing();
    void endStartedTaskbar();

    std::unique_ptr<trayclock::HookManager> m_manager;
    std::unique_ptr<QProcess> m_startedTray;  // the quorvel-tray this program started
};

} // namespace quorvel::app
