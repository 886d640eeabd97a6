// The interval timer's rule: when a run is due and where the base goes, on the clock face.
#include "shell/IntervalRule.h"

#include <gtest/gtest.h>

using namespace quorvel::shell;
using namespace std::chrono;

namespace {

constexpr TimeOfDay at(int h, int m, int s = 0) { return hours(h) + minutes(m) + seconds(s); }

struct TickCase {
    const char *name;
    TimeOfDay base;
    TimeOfDay now;
    int interval;
    bool due;
    TimeOfDay newBase;
};

// The case's name, where gtest would print the bytes of a struct.
void PrintTo(const TickCase &c, std::ostream *os)
{
    *os << c.name;
}

class IntervalRuleTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(IntervalRuleTest, StartsWhenDueAndKeepsTheBaseOnItsGrid)
{
    const TickCase &c = GetParam();
    const IntervalTick tick = TickInterval(c.base, c.now, c.interval);
    EXPECT_EQ(tick.due, c.due);
    EXPECT_EQ(tick.base, c.newBase);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, IntervalRuleTest,
    ::testing::Values(
        // 60 minutes from 23:30, a tick at 00:45: 75 minutes, one run, base 00:30.
        TickCase{"pastMidnight", at(23, 30), at(0, 45), 60, true, at(0, 30)},
        // Exactly the interval is not yet more than it; seconds are dropped.
        TickCase{"exactlyTheInterval", at(10, 0), at(11, 0, 59), 60, false, at(10, 0)},
        TickCase{"oneMinuteMore", at(10, 0), at(11, 1), 60, true, at(11, 0)},
        // Several steps late: the base moves whole steps, not to now.
        TickCase{"manyStepsLate", at(8, 0), at(11, 17, 30), 60, true, at(11, 0)},
        // The base stops one step short when what is left is exactly the interval.
        TickCase{"exactlyOneStepLeft", at(8, 0), at(10, 0, 30), 60, true, at(9, 0)},
        TickCase{"shortInterval", at(8, 0), at(8, 31), 15, true, at(8, 30)},
        TickCase{"zeroInterval", at(8, 0), at(12, 0), 0, false, at(8, 0)},
        // A span of a day or more is not told apart from its remainder.
        TickCase{"intervalLongerThanADay", at(8, 0), at(7, 59), 1500, false, at(8, 0)}),
    [](const ::testing::TestParamInfo<TickCase> &info) { return std::string(info.param.name); });

TEST(IntervalRuleCases, PrintAsTheirNames)
{
    EXPECT_EQ(::testing::PrintToString(TickCase{"pastMidnight", at(23, 30), at(0, 45), 60, true, at(0, 30)}), "pastMidnight");
}

TEST(ElapsedMinutes, CountsWholeMinutesOnTheClockFace)
{
    EXPECT_EQ(ElapsedMinutes(at(23, 30), at(0, 45)), 75);
    EXPECT_EQ(ElapsedMinutes(at(12, 0), at(12, 0)), 0);
    EXPECT_EQ(ElapsedMinutes(at(12, 0, 30), at(12, 1, 29)), 0);
    EXPECT_EQ(ElapsedMinutes(at(12, 0), at(11, 59)), 1439);
}

} // namespace
