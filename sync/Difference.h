// Pure rules on a time difference: its display arguments and what each adjust method applies.
#pragma once

#include "time/Time.h"

#include <QString>

#include <chrono>

namespace quorvel::sync {

using core::UtcInstant;

using Nanoseconds = std::chrono::nanoseconds;

// The engine keeps differences in days (1 s = 1/86 400).
double toDays(Nanoseconds difference);
Nanoseconds fromDays(double days);

// Arguments of "Time Difference = %s.%s s": the difference is rounded once to whole
// milliseconds and then split, so 1.9996 s reads "+2" "000" and 0.004 s behind "-0" "004";
// what rounds to zero is "+0" "000", never "-0".
struct DifferenceArguments {
    QString seconds;      // sign and whole seconds
    QString milliseconds; // three digits
};
DifferenceArguments differenceArguments(double days);

// Seconds with three decimals, rounded to whole milliseconds: "3600.012", "-0.004", and
// "0.000" for what rounds to zero.
QString secondsText(Nanoseconds duration);
// The same with six decimals, rounded to whole microseconds: "0.000012", "-1.000001".
QString microsecondsText(Nanoseconds duration);

// What an adjust method may change, as the period of our clock it keeps: none (date and
// time), the day (time only) or the hour (minutes and seconds only).
enum class AdjustScope { DateAndTime, TimeOnly, MinutesAndSecondsOnly };

// The part of the difference that a scope applies at now, on a local wall clock utcOffset
// ahead of UTC. Time only keeps our local date and takes the server's time of day; minutes
// and seconds only keeps our hour and takes the server's minutes and seconds. A difference
// under half the kept period (12 h, 30 min) is applied whole, so that a small correction
// across midnight or the hour moves the date or the hour with it. Both clocks are read with
// the offset at now, so a daylight-saving change between them shifts nothing.
Nanoseconds applicableDifference(UtcInstant now, std::chrono::seconds utcOffset, Nanoseconds difference,
                                 AdjustScope scope);

// The instant to set: now plus the applicable difference, in UTC, so that the repeated
// autumn hour and the spring gap of the local zone play no part.
UtcInstant adjustTarget(UtcInstant now, std::chrono::seconds utcOffset, Nanoseconds difference, AdjustScope scope);

} // namespace quorvel::sync
