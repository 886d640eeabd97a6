// Windows between processes of one user's session: a handle, a class name, a title, a parent
// handle and an endpoint (a Unix-domain socket) in the runtime folder, and the free functions
// that find and message them.
//
// Messages reach the owner on the thread that created the SessionWindow, through its event
// loop, one at a time in the order they were posted or sent. Only processes of the same user
// are accepted, on both ends (SO_PEERCRED).
#pragma once

#include "platform/Status.h"
#include "platform/desktop/WinTypes.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace quorvel::platform {

class HookHost;

// What the owner of a window does with a message; its result is what SendMessage returns.
using MessageHandler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

// A window as other processes see it. The widget that plays the window owns it (Qt parent)
// and can carry its handle. Destroying it unregisters the window at once.
class SessionWindow : public QObject {
    Q_OBJECT
public:
    explicit SessionWindow(QObject *parent = nullptr);
    ~SessionWindow() override;

    // Registers the window: a new handle, the class name and title (compared without regard
    // to case by FindWindowA), the parent handle (0 = top-level) and the endpoint. Fails with
    // a message when the runtime folder is refused or the endpoint cannot be made, and when
    // the window was created already.
    Status<> create(const QString &className, const QString &title = {}, HWND parentWindow = 0);

    HWND handle() const;
    QString className() const;

    // Runs for every message the window receives, after the hooks of the attached host.
    // Without a handler a message is consumed with result 0.
    void setHandler(MessageHandler handler);

    // Messages run through the host's hooks first, and hook requests for this window's
    // thread are served by it. The host must outlive the window or be detached (nullptr).
    void setHookHost(HookHost *host);

    // Delivers a message here and now, as a receiver does: hooks, then the handler. For the
    // owner's own messages, which then reach the hooks as messages from outside do.
    LRESULT dispatch(UINT message, WPARAM wParam, LPARAM lParam, bool fromThisProcess = true);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The first top-level window whose class name (and title, when not null) matches, without
// regard to case; 0 when none.
HWND FindWindowA(const QString &className, const QString &title = {});

// The first child of parent, after childAfter (0 = from the first), whose class name (and
// title, when not null) matches; children in creation order. parent 0 searches top-level
// windows.
HWND FindWindowExA(HWND parent, HWND childAfter, const QString &className, const QString &title = {});

// Calls visit for each top-level window in creation order until it returns false.
void EnumWindows(const std::function<bool(HWND)> &visit);

// Whether the window exists: registered, and its owner alive. Entries that a dead process
// left are ignored everywhere and removed by whoever meets them.
bool IsWindow(HWND window);

// The class name and title of a window; empty when it does not exist.
QString GetClassNameA(HWND window);
QString GetWindowTextA(HWND window);

// The thread that created the window (a Linux thread id), and through processId its
// process; 0 (and processId 0) when the window does not exist or that thread has ended.
DWORD GetWindowThreadProcessId(HWND window, DWORD *processId = nullptr);

// Queues the message for the window's owner and returns at once; false when the window
// does not exist or its owner does not take messages (gone, another user).
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Delivers the message and waits for the owner's handler to return its result, at most
// timeoutMs. false (and result untouched) when the window does not exist or the time ran
// out. Sending to a window of this same process runs the message through this thread's
// event loop while waiting, so that it never waits for itself.
bool SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int timeoutMs,
                        LRESULT *result = nullptr);

// SendMessageTimeout with kSendTimeoutMs; 0 when the message did not arrive or was not
// answered in time (a hung receiver never hangs the sender for ever).
inline constexpr int kSendTimeoutMs = 5000;
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Asks the window's owner to repaint it: posts WM_PAINT (wParam 1 when erase), which the
// owner answers by updating its whole area. false as for PostMessage.
bool InvalidateRect(HWND window, bool erase);

} // namespace quorvel::platform
