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
        {-0.0004, "+0", "000"},   {0.0, "+0", "000"},
    };
    for (const auto &c : cases) {
        // Through days, as the engine keeps it: 11 s is not exact there.
        const DifferenceArguments a = differenceArguments(c.seconds / 86400.0);
        EXPECT_EQ(a.seconds, QString::fromLatin1(c.whole)) << c.seconds;
        EXPECT_EQ(a.milliseconds, QString::fromLatin1(c.millis)) << c.seconds;
    }
}

TEST(Difference, SecondsTextRoundsToMillisecondsWithoutNegativeZero)
{
    const struct {
        nanoseconds duration;
        const char *text;
    } cases[] = {
        {0ns, "0.000"},          {-400us, "0.000"},         {400us, "0.000"},       {-4ms, "-0.004"},
        {1999600us, "2.000"},    {-1s - 600us, "-1.001"},   {3600s + 12ms, "3600.012"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(secondsText(c.duration), QString::fromLatin1(c.text)) << c.duration.count();
}

TEST(Difference, MicrosecondsTextRoundsToMicrosecondsWithoutNegativeZero)
{
    const struct {
        nanoseconds duration;
        const char *text;
    } cases[] = {
        {0ns, "0.000000"},   {-400ns, "0.000000"},          {12345ns, "0.000012"}, {-4ms - 1us, "-0.004001"},
        {1999999600ns, "2.000000"}, {3600s + 12us, "3600.000012"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(microsecondsText(c.duration), QString::fromLatin1(c.text)) << c.duration.count();
}

TEST(Difference, DaysRoundTrip)
{
    for (const nanoseconds d : {nanoseconds(1s), nanoseconds(-4ms), nanoseconds(3600s + 12ms), nanoseconds(-49h)}) {
        EXPECT_LE(abs(fromDays(toDays(d)) - d), 1us) << d.count();
    }
    EXPECT_DOUBLE_EQ(toDays(86400s), 1.0);
}

namespace {
// A day of our clock, in UTC; the rows give the time of day.
const UtcInstant kDay = sys_days(2026y / 6 / 15);
} // namespace

TEST(Difference, AdjustMethodsKeepOurDateOrHourUnlessTheCorrectionIsSmall)
{
    using S = AdjustScope;
    const struct {
        S scope;
        nanoseconds now; // time of day on a clock in UTC
        nanoseconds difference;
        nanoseconds applied;
    } cases[] = {
        {S::DateAndTime, 12h, 2s, 2s},
        {S::DateAndTime, 12h, -25h, -25h},
        {S::DateAndTime, 23h, 49h + 1ms, 49h + 1ms},
        // Under 12 h: applied whole, across midnight too.
        {S::TimeOnly, 12h, 2s, 2s},
        {S::TimeOnly, 12h, -2s, -2s},
        {S::TimeOnly, 12h, 3h, 3h},
        {S::TimeOnly, 23h + 59min + 58s, 3s, 3s},
        {S::TimeOnly, 1s, -3s, -3s},
        {S::TimeOnly, 18h, 12h - 1ms, 12h - 1ms},
        {S::TimeOnly, 6h, -(12h - 1ms), -(12h - 1ms)},
        // Otherwise our date with the server's time of day.
        {S::TimeOnly, 1h, 13h, 13h},
        {S::TimeOnly, 23h, 13h, -11h},
        {S::TimeOnly, 23h + 30min, 25h, -23h},
        {S::TimeOnly, 12h, 24h + 2s, 2s},
        {S::TimeOnly, 12h, -24h - 2s, -2s},
        {S::TimeOnly, 12h, 23h + 59min + 58s, -2s},
        {S::TimeOnly, 12h, -(23h + 59min + 58s), 2s},
        {S::TimeOnly, 1s, 23h + 59min + 58s, 23h + 59min + 58s},
        {S::TimeOnly, 6h, 12h, 12h},
        {S::TimeOnly, 18h, 12h, -12h},
        {S::TimeOnly, 6h, -12h, 12h},
        {S::TimeOnly, 12h, 36h, -12h},
        // Under 30 min: applied whole, across the hour too.
        {S::MinutesAndSecondsOnly, 10h, 2s, 2s},
        {S::MinutesAndSecondsOnly, 10h + 59min + 59s, 2s, 2s},
        {S::MinutesAndSecondsOnly, 10h + 20s, -40s, -40s},
        {S::MinutesAndSecondsOnly, 10h + 45min, 29min, 29min},
        {S::MinutesAndSecondsOnly, 10h, -(30min - 1ms), -(30min - 1ms)},
        // Otherwise our hour with the server's minutes and seconds.
        {S::MinutesAndSecondsOnly, 10h, 40min, 40min},
        {S::MinutesAndSecondsOnly, 10h, 59min, 59min},
        {S::MinutesAndSecondsOnly, 10h + 30min, 59min, -1min},
        {S::MinutesAndSecondsOnly, 10h + 20min, -40min, 20min},
        {S::MinutesAndSecondsOnly, 10h, 30min, 30min},
        {S::MinutesAndSecondsOnly, 10h + 40min, 30min, -30min},
        {S::MinutesAndSecondsOnly, 10h + 20min, 1h + 30s, 30s},
        {S::MinutesAndSecondsOnly, 10h + 20min, 1h + 25min + 10s, 25min + 10s},
        {S::MinutesAndSecondsOnly, 10h + 40min, 1h + 25min + 10s, -(34min + 50s)},
        {S::MinutesAndSecondsOnly, 10h + 59min + 59s, 3h + 2s, -(59min + 58s)},
        {S::MinutesAndSecondsOnly, 10h + 20min, -61min, -1min},
        {S::MinutesAndSecondsOnly, 10h + 20min, 3h + 30min, 30min},
        {S::MinutesAndSecondsOnly, 10h + 20min, -(5h + 10min + 250ms), -(10min + 250ms)},
        {S::MinutesAndSecondsOnly, 10h + 20min, 26h + 29min, 29min},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(applicableDifference(kDay + c.now, 0s, c.difference, c.scope), c.applied)
            << int(c.scope) << " at " << duration_cast<seconds>(c.now).count() << " s, "
            << duration_cast<milliseconds>(c.difference).count() << " ms";
    }
}

TEST(Difference, KeptDateAndHourAreThoseOfTheLocalClock)
{
    using S = AdjustScope;
    const struct {
        const char *name;
        S scope;
        nanoseconds nowUtc; // time of day in UTC
        seconds utcOffset;
        nanoseconds difference;
        nanoseconds applied;
    } cases[] = {
        {"00:30 in Berlin, 13 h ahead: 13:30 of that day", S::TimeOnly, 22h + 30min, 2h, 13h, 13h},
        {"23:30 in New York, 13 h ahead: 12:30 of that day", S::TimeOnly, 3h + 30min, -4h, 13h, -11h},
        {"15:30 in Kolkata, 40 min ahead: 15:10", S::MinutesAndSecondsOnly, 10h, 5h + 30min, 40min, -20min},
        {"15:45 in Kathmandu, 40 min behind: 15:05", S::MinutesAndSecondsOnly, 10h, 5h + 45min, -40min, -40min},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(applicableDifference(kDay + c.nowUtc, c.utcOffset, c.difference, c.scope), c.applied) << c.name;
    }
}

TEST(Difference, TargetIsNowPlusTheAppliedDifferenceInUtc)
{
    // 23:59:59 in Berlin (UTC+1) with the clock 2 s slow: time only moves to 00:00:01 of the
    // next day, not back by a day.
    const UtcInstant beforeMidnight = sys_days(2026y / 12 / 31) + 22h + 59min + 59s;
    EXPECT_EQ(adjustTarget(beforeMidnight, 1h, 2s, AdjustScope::TimeOnly), beforeMidnight + 2s);
    // xx:59:59 with the clock 2 s slow: minutes and seconds only crosses the hour forward.
    const UtcInstant beforeHour = sys_days(2026y / 6 / 1) + 10h + 59min + 59s;
    EXPECT_EQ(adjustTarget(beforeHour, 2h, 2s, AdjustScope::MinutesAndSecondsOnly), beforeHour + 2s);
    // In the repeated autumn hour (02:30 CEST then CET on 2026-10-25) and before the spring
    // gap (01:59:30 CET on 2026-03-29) the instant moves by the difference and nothing else.
    const UtcInstant autumn = sys_days(2026y / 10 / 25) + 0h + 30min;
    EXPECT_EQ(adjustTarget(autumn, 2h, 3600s + 5ms, AdjustScope::DateAndTime), autumn + 3600s + 5ms);
    EXPECT_EQ(adjustTarget(autumn + 1h, 1h, -3600s, AdjustScope::TimeOnly), autumn);
    const UtcInstant spring = sys_days(2026y / 3 / 29) + 0h + 59min + 30s;
    EXPECT_EQ(adjustTarget(spring, 1h, 60s, AdjustScope::MinutesAndSecondsOnly), spring + 60s);
}
