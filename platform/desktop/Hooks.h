// Call-window-procedure hooks on another process's thread: the requester names a library by
// its absolute path and the export to call; the process that owns the thread (its HookHost)
// loads that library and calls the export for every message its windows receive, before
// their own handlers.
#pragma once

#include "platform/desktop/WinTypes.h"

#include <QObject>
#include <QString>

#include <memory>

namespace quorvel::platform {

class SessionWindow;

// Asks the process that owns threadId (one of whose windows was created on that thread and
// has a HookHost) to load libraryPath with RTLD_NOW | RTLD_NODELETE and hook procName into
// that thread's windows. Returns the hook handle the host gives, 0 on failure: idHook other
// than WH_CALLWNDPROC, a relative path, no such thread, no host, a library that does not
// load or lacks the export. The host removes the hook by itself when this process ends.
HHOOK SetWindowsHookExA(int idHook, const QString &libraryPath, const QString &procName, DWORD threadId);

// Removes the hook; false when the host is gone or does not know the handle.
bool UnhookWindowsHookEx(HHOOK hook);

// The hooked side (quorvel-tray): serves hook requests that reach the windows attached to it
// (SessionWindow::setHookHost) and calls every installed procedure, in installation order,
// for each message those windows receive. A library that fails to load, lacks the export or
// throws from its procedure fails that request or call only; the host goes on.
class HookHost : public QObject {
    Q_OBJECT
public:
    explicit HookHost(QObject *parent = nullptr);
    ~HookHost() override;

    int hookCount() const;

    // Called by attached windows for each message before their handler.
    void callHooks(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool fromThisProcess);

    // Called by an attached window for a hook request on its thread; the result travels back
    // to the requester. The hook ends with the requester's process.
    HHOOK install(const QString &libraryPath, const QString &procName, DWORD requesterPid, HWND via);
    bool remove(HHOOK hook);

signals:
    void hookInstalled(quint32 hook, const QString &libraryPath);
    void hookRemoved(quint32 hook);
    // A request that failed or a procedure that threw, with a message that says why.
    void hookFailed(const QString &message);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace quorvel::platform
