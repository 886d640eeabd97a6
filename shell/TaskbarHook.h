// The taskbar hook as the main window drives it: the hook manager of the tray clock in
// the program, a recorder in the main window's tests.
#pragma once

#include <QtGlobal>

namespace quorvel::shell {

class TaskbarHook {
public:
    virtual ~TaskbarHook() = default;
    // LoadHookLibrary: 0, or the hook manager's result code.
    virtual int loadHookLibrary() = 0;
    // InstallHook with the main window's handle: 0, or the hook manager's result code.
    virtual int installHook(quint32 mainWindow) = 0;
    // UnloadHookLibrary: the hook is removed first, so that the clock gets its plain look back.
    virtual void unloadHookLibrary() = 0;
    // Loader mode: finds the clock window that the loader's hook paints, for later posts.
    virtual void rememberClockWindow() = 0;
    // The taskbar was started again (its clock window is another): the hook goes into the
    // new one, as a program does when the taskbar is re-created. True when it was renewed.
    virtual bool rehookRestartedTaskbar(quint32 mainWindow) { return false; }
    // PostToClockWindow: false when the clock window is not known or gone.
    virtual bool postToClockWindow(quint32 message, quint64 wParam = 0) = 0;
};

} // namespace quorvel::shell
