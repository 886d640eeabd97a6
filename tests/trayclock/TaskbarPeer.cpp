#include "tests/trayclock/TaskbarPeer.h"

#include <QDeadlineTimer>

#include <stdexcept>

namespace quorvel::test {

TaskbarPeer::TaskbarPeer(Variant variant, const QString &taskbarClass)
{
    if (variant != Variant::NoHookHost && !m_peer.command(QStringLiteral("hookhost"), QStringLiteral("hookhost")))
        throw std::runtime_error("the taskbar peer hosts no hooks");
    if (variant == Variant::EndedThread) {
        const auto hwnd = m_peer.command(QStringLiteral("orphan %1 - 0").arg(taskbarClass), QStringLiteral("window"));
        m_taskbar = hwnd ? hwnd->toUInt() : 0;
    } else {
        m_taskbar = m_peer.window(taskbarClass);
    }
    m_notify = m_peer.window(QStringLiteral("TrayNotifyWnd"), {}, m_taskbar);
    if (variant != Variant::NoClockWindow)
        m_clock = m_peer.window(QStringLiteral("TrayClockWClass"), {}, m_notify);
    if (!m_taskbar || !m_notify || (variant != Variant::NoClockWindow && !m_clock))
        throw std::runtime_error("the taskbar peer made no windows");
}

QStringList TaskbarPeer::messagesOf(platform::HWND window, int atLeast, int timeoutMs)
{
    const QString prefix = QStringLiteral("%1 ").arg(window);
    const QDeadlineTimer deadline(timeoutMs);
    QStringList out;
    do {
        out.clear();
        for (const QString &m : m_peer.messages(0, 0))
            if (m.startsWith(prefix))
                out << m.mid(prefix.size());
        if (out.size() >= atLeast)
            break;
        m_peer.messages(static_cast<int>(m_peer.messages(0, 0).size()) + 1, 50);
    } while (!deadline.hasExpired());
    return out;
}

} // namespace quorvel::test
