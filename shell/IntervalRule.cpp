#include "shell/IntervalRule.h"

namespace quorvel::shell {

namespace {

TimeOfDay wrapped(TimeOfDay t)
{
    t %= kDay;
    return t < TimeOfDay::zero() ? t + kDay : t;
}

} // namespace

int ElapsedMinutes(TimeOfDay a, TimeOfDay b)
{
    const TimeOfDay span = wrapped(b - a);
    return int(std::chrono::duration_cast<std::chrono::minutes>(span).count());
}

IntervalTick TickInterval(TimeOfDay base, TimeOfDay now, int intervalMinutes)
{
    if (intervalMinutes <= 0 || ElapsedMinutes(base, now) <= intervalMinutes)
        return {false, base};
    const std::chrono::minutes step(intervalMinutes);
    TimeOfDay c = base;
    // Each step shortens the span by the interval, so this ends within a day's steps.
    while (ElapsedMinutes(c, now) > intervalMinutes)
        c += step;
    return {true, wrapped(c)};
}

} // namespace quorvel::shell
