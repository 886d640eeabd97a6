// The display arguments of a difference and the part of it that each adjust method applies.
#include "sync/Difference.h"

#include <gtest/gtest.h>
using namespace quorvel::core;

using namespace quorvel::sync;
using quorvel::core::UtcInstant;
using namespace std::chrono;
using namespace std::chrono_literals;

TEST(Difference, ArgumentsRoundOnceToMilliseconds)
{
    const struct {
        double seconds;
        const char *whole;
        const char *millis;
    } cases[] = {
        {1.25, "+1", "250"},      {-0.004, "-0", "004"},   {1.9996, "+2", "000"},    {11.0, "+11", "000"},
        {-1.0004, "-1", "000"},   {0.0004, "+0", "000"},   {3600.0124, "+3600", "012"},
        {-86400.5, "-86400", "500"}, {0.999, "+0", "999"}, {59.9995001, "+60", "000"},
    };
    for (const auto &c : cases) {
        // Through days, as the engine keeps it: 11 s is not exact there.
        const DifferenceArguments a = differenceArguments(c.seconds / 86400.0);
        EXPECT_EQ(a.seconds, QString::fromLatin1(c.whole)) << c.seconds;
        EXPECT_EQ(a.milliseconds, QString::fromLatin1(c.millis)) << c.seconds;
    }
}

TEST(Difference, DaysRoundTrip)
{
    for (const nanoseconds d : {nanoseconds(1s), nanoseconds(-4ms), nanoseconds(3600s + 12ms), nanoseconds(-49h)}) {
        EXPECT_LE(abs(fromDays(toDays(d)) - d), 1us) << d.count();
    }
    EXPECT_DOUBLE_EQ(toDays(86400s), 1.0);
}

TEST(Difference, AdjustMethodsApplyTheRemainderNearestZero)
{
    using S = AdjustScope;
    const struct {
        S scope;
        nanoseconds difference;
        nanoseconds applied;
    } cases[] = {
        {S::DateAndTime, 2s, 2s},
        {S::DateAndTime, -25h, -25h},
        {S::DateAndTime, 49h + 1ms, 49h + 1ms},
        {S::TimeOnly, 2s, 2s},
        {S::TimeOnly, -2s, -2s},
        {S::TimeOnly, 24h + 2s, 2s},
        {S::TimeOnly, -24h - 2s, -2s},
        {S::TimeOnly, 23h + 59min + 58s, -2s},
        {S::TimeOnly, -(23h + 59min + 58s), 2s},
        {S::TimeOnly, 3h, 3h},
        {S::TimeOnly, 12h, 12h},
        {S::TimeOnly, -12h, -12h},
        {S::TimeOnly, 36h, 12h},
        {S::TimeOnly, 12h + 1ms, -12h + 1ms},
        {S::MinutesAndSecondsOnly, 2s, 2s},
        {S::MinutesAndSecondsOnly, 1h + 30s, 30s},
        {S::MinutesAndSecondsOnly, 59min, -1min},
        {S::MinutesAndSecondsOnly, -61min, -1min},
        {S::MinutesAndSecondsOnly, 30min, 30min},
        {S::MinutesAndSecondsOnly, 3h + 30min, 30min},
        {S::MinutesAndSecondsOnly, -(5h + 10min + 250ms), -(10min + 250ms)},
        {S::MinutesAndSecondsOnly, 26h + 29min, 29min},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(applicableDifference(c.difference, c.scope), c.applied)
            << int(c.scope) << " " << duration_cast<milliseconds>(c.difference).count() << " ms";
    }
}

TEST(Difference, TargetIsNowPlusTheAppliedDifferenceInUtc)
{
    // 23:59:59 in Berlin (UTC+1) with the clock 2 s slow: time only moves to 00:00:01 of the
    // next day, not back by a day.
    const UtcInstant beforeMidnight = sys_days(2026y / 12 / 31) + 22h + 59min + 59s;
    EXPECT_EQ(adjustTarget(beforeMidnight, 2s, AdjustScope::TimeOnly), beforeMidnight + 2s);
    // xx:59:59 with the clock 2 s slow: minutes and seconds only crosses the hour forward.
    const UtcInstant beforeHour = sys_days(2026y / 6 / 1) + 10h + 59min + 59s;
    EXPECT_EQ(adjustTarget(beforeHour, 2s + 3h, AdjustScope::MinutesAndSecondsOnly), beforeHour + 2s);
    // In the repeated autumn hour (02:30 CEST then CET on 2026-10-25) and before the spring
    // gap (01:59:30 CET on 2026-03-29) the instant moves by the difference and nothing else.
    const UtcInstant autumn = sys_days(2026y / 10 / 25) + 0h + 30min;
    EXPECT_EQ(adjustTarget(autumn, 3600s + 5ms, AdjustScope::DateAndTime), autumn + 3600s + 5ms);
    EXPECT_EQ(adjustTarget(autumn + 1h, -3600s, AdjustScope::TimeOnly), autumn);
    const UtcInstant spring = sys_days(2026y / 3 / 29) + 0h + 59min + 30s;
    EXPECT_EQ(adjustTarget(spring, 60s, AdjustScope::MinutesAndSecondsOnly), spring + 60s);
}
