#include "time/Time.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>

namespace quorvel::core {

namespace {
// 1970-01-01, the epoch of the system clock and of QDateTime's milliseconds.
constexpr UtcTime kUnixEpoch(25569.0);
constexpr double kNanosPerDay = 86400.0 * 1e9;
} // namespace

std::chrono::nanoseconds nanosecondsOf(Days d)
{
    return std::chrono::nanoseconds(std::llround(d.count() * kNanosPerDay));
}

UtcTime utcTimeOf(UtcInstant t) { return kUnixEpoch + Days(t.time_since_epoch()); }

UtcInstant utcInstantOf(UtcTime t) { return UtcInstant(nanosecondsOf(t - kUnixEpoch)); }

UtcTime utcTimeOf(const QDateTime &dateTime)
{
    return UtcTime(double(dateTime.toMSecsSinceEpoch()) / kMsPerDay + kUnixEpoch.days());
}

QDateTime dateTimeOf(UtcTime utc)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((utc - kUnixEpoch).count() * kMsPerDay)),
                                          QTimeZone::utc());
}

LocalTime localTimeOf(const QDateTime &dateTime)
{
    const QDateTime local = dateTime.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return LocalTime::encode(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

// The milliseconds alone: a QDateTime made and taken apart again costs a clock's paint more
// than its text does.
UtcTime currentUtcTime() { return UtcTime(double(QDateTime::currentMSecsSinceEpoch()) / kMsPerDay + kUnixEpoch.days()); }

} // namespace quorvel::core
