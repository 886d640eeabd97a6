/*
 * Sets the system's real-time clock, directly where the process may, else through the time daemon
 * on the system bus. setUtc turns to the daemon only after a permission error, and when both
 * routes fail its message carries both reasons. The daemon helper returns an empty string for
 * success and the reason otherwise.
 */
#include "platform/SystemClock.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace quorvel::platform {

namespace {

// The time daemon takes microseconds since the epoch; it refuses while automatic
// synchronisation is on, and polkit refuses users without the right.
QString setThroughTimedated(UtcInstant target, bool interactive)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return QStringLiteral("no system bus (%1)").arg(bus.lastError().message());
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("SetTime"));
    const qlonglong usec = std::chrono::duration_cast<std::chrono::microseconds>(target.time_since_epoch()).count();
    // The false marks the time as absolute, not an offset from now.
    call << usec << false << interactive;
    call.setInteractiveAuthorizationAllowed(interactive);
    const QDBusMessage reply = bus.call(call, QDBus::Block);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return QString();
    // An empty text would read as success in setUtc, so the error name stands in.
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

} // namespace

ClockSetResult SystemClockSetter::setUtc(UtcInstant target)
{
    const auto sinceEpoch = target.time_since_epoch();
    // Floor rather than truncation, because tv_nsec must not be negative: an instant 1.5 s before
    // the epoch becomes -2 s plus 0.5 s.
    const auto secs = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    timespec ts{};
    ts.tv_sec = time_t(secs.count());
    ts.tv_nsec = long((sinceEpoch - secs).count());
    if (::clock_settime(CLOCK_REALTIME, &ts) == 0)
        return ClockSetResult::success();
    // Saved at once, since later calls may overwrite errno.
    const int err = errno;
    const QString direct = QString::fromLocal8Bit(std::strerror(err));
    if (err != EPERM)
        return ClockSetResult::failure(direct);
    const QString viaDaemon = setThroughTimedated(target, m_interactive);
    if (viaDaemon.isEmpty())
        return ClockSetResult::success();
    return ClockSetResult::failure(QStringLiteral("%1; time service: %2").arg(direct, viaDaemon));
}

} // namespace quorvel::platform
