// Pure rules on a time difference: its display arguments and what each adjust method applies.
#pragma once

#include "core/Time.h"

#include <QString>

#include <chrono>

namespace quorvel::sync {

using core::UtcInstant;

using Nanoseconds = std::chrono::nanoseconds;

// The engine keeps differences in days (1 s = 1/86 400).
double toDays(Nanoseconds difference);
Nanoseconds fromDays(double days);

// Arguments of "Time Difference = %s.%s s": the difference is rounded once to whole
// milliseconds and then split, so 1.9996 s reads "+2" "000" and 0.004 s behind "-0" "004".
struct DifferenceArguments {
    QString seconds;      // sign and whole seconds
    QString milliseconds; // three digits
};
DifferenceArguments differenceArguments(double days);

// What an adjust method may change, as a period of the difference it ignores:
// none (date and time), whole days (time only) or whole hours (minutes and seconds only).
enum class AdjustScope { DateAndTime, TimeOnly, MinutesAndSecondsOnly };

// The part of the difference that a scope applies: the remainder modulo its period that is
// nearest zero (at most 12 hours, or 30 minutes; an exact half keeps the difference's sign).
Nanoseconds applicableDifference(Nanoseconds difference, AdjustScope scope);

// The instant to set: now plus the applicable difference, in UTC, so that the repeated
// autumn hour and the spring gap of the local zone play no part.
UtcInstant adjustTarget(UtcInstant now, Nanoseconds difference, AdjustScope scope);

} // namespace quorvel::sync
