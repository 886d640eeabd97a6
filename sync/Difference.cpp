/*
 * Turns a time difference into display text and into the step a clock takes. The text functions
 * round once to whole units and share one splitter, so a carry reaches the seconds and the sign
 * together. The adjust functions shorten a difference to what the chosen scope lets through, then
 * add it to the current instant.
 */
#include "sync/Difference.h"

#include <cmath>
#include <cstdlib>

using namespace quorvel::core;

namespace quorvel::sync {

double toDays(Nanoseconds difference) { return Days(difference).count(); }

Nanoseconds fromDays(double days) { return nanosecondsOf(Days(days)); }

namespace {

// Sign ("-" only when the rounded value is not zero), whole seconds and the digits of the
// fraction in units of 10^-digits s.
DifferenceArguments splitFraction(bool negative, long long units, int digits, const QString &plus)
{
    // Units is a magnitude, never negative; the sign travels apart in negative. With 3 digits
    // perSecond is 1000, so 12034 splits into "12" and "034".
    long long perSecond = 1;
    for (int i = 0; i < digits; ++i)
        perSecond *= 10;
    const QString sign = negative && units != 0 ? QStringLiteral("-") : plus;
    return {sign + QString::number(units / perSecond),
            QStringLiteral("%1").arg(units % perSecond, digits, 10, QLatin1Char('0'))};
}

DifferenceArguments splitMilliseconds(bool negative, long long millis, const QString &plus)
{
    return splitFraction(negative, millis, 3, plus);
}

} // namespace

DifferenceArguments differenceArguments(double days)
{
    // A day has 86,400,000 ms. Rounding the magnitude treats both signs alike: half a millisecond
    // goes away from zero.
    return splitMilliseconds(days < 0, std::llround(std::fabs(days) * 86400000.0), QStringLiteral("+"));
}

QString secondsText(Nanoseconds duration)
{
    const auto millis = std::chrono::round<std::chrono::milliseconds>(duration).count();
    const DifferenceArguments a = splitMilliseconds(millis < 0, std::llabs(millis), QString());
    return a.seconds + QLatin1Char('.') + a.milliseconds;
}

QString microsecondsText(Nanoseconds duration)
{
    const auto micros = std::chrono::round<std::chrono::microseconds>(duration).count();
    // The milliseconds field holds six digits here.
    const DifferenceArguments a = splitFraction(micros < 0, std::llabs(micros), 6, QString());
    return a.seconds + QLatin1Char('.') + a.milliseconds;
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
    // Exactly half the period is no longer applied whole.
    if (abs(difference) * 2 < period)
        return difference;
    // Our place in the kept period gives way to the server's.
    const Nanoseconds wall = now.time_since_epoch() + utcOffset;
    // floorMod keeps the remainder non-negative before 1970 too.
    const auto within = [period](Nanoseconds t) { return Nanoseconds(floorMod(t.count(), period.count())); };
    // Time only, wall clock 23:00, difference +30 h: 05:00 minus 23:00 gives -18 h, so the date
    // stays.
    return within(wall + difference) - within(wall);
}

UtcInstant adjustTarget(UtcInstant now, std::chrono::seconds utcOffset, Nanoseconds difference, AdjustScope scope)
{
    return now + applicableDifference(now, utcOffset, difference, scope);
}

} // namespace quorvel::sync
