#include "sync/Difference.h"

#include <cmath>
#include <cstdlib>

using namespace quorvel::core;

namespace quorvel::sync {

double toDays(Nanoseconds difference) { return Days(difference).count(); }

Nanoseconds fromDays(double days) { return nanosecondsOf(Days(days)); }

DifferenceArguments differenceArguments(double days)
{
    const long long millis = std::llround(std::fabs(days) * 86400000.0);
    const QString sign = days < 0 ? QStringLiteral("-") : QStringLiteral("+");
    return {sign + QString::number(millis / 1000), QStringLiteral("%1").arg(millis % 1000, 3, 10, QLatin1Char('0'))};
}

Nanoseconds applicableDifference(UtcInstant now, std::chrono::seconds utcOffset, Nanoseconds difference,
                                 AdjustScope scope)
{
    using namespace std::chrono;
    Nanoseconds period{};
    switch (scope) {
    case AdjustScope::DateAndTime:
        return difference;
    case AdjustScope::TimeOnly:
        period = hours(24);
        break;
    case AdjustScope::MinutesAndSecondsOnly:
        period = hours(1);
        break;
    }
    if (abs(difference) * 2 < period)
        return difference;
    // Our place in the kept period gives way to the server's.
    const Nanoseconds wall = now.time_since_epoch() + utcOffset;
    const auto within = [period](Nanoseconds t) { return Nanoseconds(floorMod(t.count(), period.count())); };
    return within(wall + difference) - within(wall);
}

UtcInstant adjustTarget(UtcInstant now, std::chrono::seconds utcOffset, Nanoseconds difference, AdjustScope scope)
{
    return now + applicableDifference(now, utcOffset, difference, scope);
}

} // namespace quorvel::sync
