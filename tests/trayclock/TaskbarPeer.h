// A session peer that plays the taskbar in the variants the hook manager must tell apart:
// complete (taskbar, notification area, clock window, hosting hooks), without a clock
// window, not hosting hooks, or made on a thread that has ended.
#pragma once

#include "tests/support/session/SessionPeer.h"

namespace quorvel::test {

class TaskbarPeer {
public:
    enum class Variant { Complete, NoClockWindow, NoHookHost, EndedThread };
    explicit TaskbarPeer(Variant variant = Variant::Complete, const QString &taskbarClass = QStringLiteral("Shell_TrayWnd"));

    SessionPeer &peer() { return m_peer; }
    platform::HWND taskbar() const { return m_taskbar; }
    platform::HWND notifyArea() const { return m_notify; }
    platform::HWND clock() const { return m_clock; }
    // The messages that one of its windows received, as "MESSAGE WPARAM LPARAM".
    QStringList messagesOf(platform::HWND window, int atLeast = 0, int timeoutMs = 3000);

private:
    SessionPeer m_peer;
    platform::HWND m_taskbar = 0;
    platform::HWND m_notify = 0;
    platform::HWND m_clock = 0;
};

} // namespace quorvel::test
