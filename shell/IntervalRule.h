// The interval timer's rule: when a synchronisation is due, and the grid of interval steps
// that the base moves along, counted on the wall clock's time of day.
#pragma once

#include <chrono>

namespace quorvel::shell {

// A time of day, since midnight.
using TimeOfDay = std::chrono::milliseconds;
inline constexpr TimeOfDay kDay = std::chrono::hours(24);

// Whole minutes from a to b on the clock face: b before a counts as the next day, and a
// day or more is not told apart from its remainder.
int ElapsedMinutes(TimeOfDay a, TimeOfDay b);

struct IntervalTick {
    bool due = false;   // start a run now
    TimeOfDay base{};   // the base from now on
};

// One tick of Timer1: due when more than intervalMinutes whole minutes passed since base;
// then the base moves in whole interval steps to the last one that leaves no more than an
// interval to now, so it stays on the grid begun at the old base. An interval of 0 is
// never due.
IntervalTick TickInterval(TimeOfDay base, TimeOfDay now, int intervalMinutes);

} // namespace quorvel::shell
