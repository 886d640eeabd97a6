#include "platform/time/SystemClock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace quorvel::platform {

namespace {

QDBusMessage timedatedCall(const QString &interface, const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.timedate1"),
                                          QStringLiteral("/org/freedesktop/timedate1"), interface, method);
}

// timedated's NTP property. Without a system bus, a timedated or a clear answer the clock
// is set as it always was: the setting itself then reports what stands in its way.
bool automaticSyncOn()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage get = timedatedCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.timedate1") << QStringLiteral("NTP");
    const QDBusMessage reply = bus.call(get, QDBus::Block);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return false;
    const QVariant value = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// The time daemon takes microseconds since the epoch; it refuses while automatic
// synchronisation is on, and polkit refuses users without the right.
QString setThroughTimedated(UtcInstant target, bool interactive)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return QStringLiteral("no system bus (%1)").arg(bus.lastError().message());
    QDBusMessage call = timedatedCall(QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("SetTime"));
    const qlonglong usec = std::chrono::duration_cast<std::chrono::microseconds>(target.time_since_epoch()).count();
    call << usec << false << interactive;
    call.setInteractiveAuthorizationAllowed(interactive);
    const QDBusMessage reply = bus.call(call, QDBus::Block);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return QString();
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

} // namespace

ClockSetResult SystemClockSetter::setUtc(UtcInstant target)
{
    // Stepping the clock under a running synchronisation daemon fights it, and timedated
    // refuses anyway: ask first, so that the user learns why before any authorisation prompt.
    if (automaticSyncOn())
        return {ClockSetError::AutomaticSyncOn,
                QStringLiteral("automatic time synchronisation is on (timedatectl set-ntp false turns it off)")};
    const auto sinceEpoch = target.time_since_epoch();
    const auto secs = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    timespec ts{};
    ts.tv_sec = time_t(secs.count());
    ts.tv_nsec = long((sinceEpoch - secs).count());
    if (::clock_settime(CLOCK_REALTIME, &ts) == 0)
        return ClockSetResult::success();
    const int err = errno;
    const QString direct = QString::fromLocal8Bit(std::strerror(err));
    if (err != EPERM)
        return {ClockSetError::Failed, direct};
    const QString viaDaemon = setThroughTimedated(target, m_interactive);
    if (viaDaemon.isEmpty())
        return ClockSetResult::success();
    return {ClockSetError::Failed, QStringLiteral("%1; time service: %2").arg(direct, viaDaemon)};
}

} // namespace quorvel::platform
