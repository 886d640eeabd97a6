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

Nanoseconds applicableDifference(Nanoseconds difference, AdjustScope scope)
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
    Nanoseconds rest = difference % period; // same sign as difference, |rest| < period
    if (rest * 2 > period)
        rest -= period;
    else if (rest * 2 < -period)
        rest += period;
    return rest;
}

UtcInstant adjustTarget(UtcInstant now, Nanoseconds difference, AdjustScope scope)
{
    return now + applicableDifference(difference, scope);
}

} // namespace quorvel::sync
