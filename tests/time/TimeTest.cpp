// The time vocabulary: floor division, Julian day numbers both ways, day counts, and the
// conversions between UTC, local and nanosecond instants.
#include "time/Time.h"

#include <QDateTime>
#include <QTimeZone>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <type_traits>

using namespace quorvel::core;
using namespace std::chrono;

namespace quorvel::core {
template <typename Scale>
void PrintTo(const DayCount<Scale> &t, std::ostream *os)
{
    *os << "day " << t.days();
}
void PrintTo(const CivilDate &d, std::ostream *os) { *os << d.year << "-" << d.month << "-" << d.day; }
} // namespace quorvel::core

// A UTC instant becomes a local time only through a zone's bias, and neither is a bare number.
static_assert(!std::is_convertible_v<UtcTime, LocalTime> && !std::is_convertible_v<LocalTime, UtcTime>);
static_assert(!std::is_constructible_v<LocalTime, UtcTime> && !std::is_constructible_v<UtcTime, LocalTime>);
static_assert(!std::is_convertible_v<double, UtcTime> && std::is_constructible_v<UtcTime, double>);

TEST(Time, FloorDivisionRoundsTowardsMinusInfinity)
{
    const struct {
        std::int64_t a, b, quotient, remainder;
    } cases[] = {
        {7, 2, 3, 1},     {-7, 2, -4, 1},   {7, -2, -4, -1}, {-7, -2, 3, -1}, {-8, 4, -2, 0},
        {0, 7, 0, 0},     {-1, 7, -1, 6},   {6, 7, 0, 6},    {-86400000001, 86400000000, -2, 86399999999},
        {LLONG_MIN, 7, LLONG_MIN / 7 - 1, 6},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(floorDiv(c.a, c.b), c.quotient) << c.a << " / " << c.b;
        EXPECT_EQ(floorMod(c.a, c.b), c.remainder) << c.a << " mod " << c.b;
    }
}

TEST(Time, JulianDayNumbersBothWays)
{
    const struct {
        CivilDate date;
        std::int64_t julianDay;
        int weekday; // 0 = Sunday
    } cases[] = {
        {{-10399, 1, 1}, -2077096, 1}, // a negative day number
        {{-4713, 11, 23}, -1, 0},
        {{-4713, 11, 24}, 0, 1},
        {{-1, 12, 31}, 1721059, 5},
        {{0, 2, 29}, 1721119, 2},      // year 0 is a leap year
        {{0, 3, 1}, 1721120, 3},
        {{1, 1, 1}, 1721426, 1},
        {{1582, 10, 4}, 2299150, 1},   // proleptic: the day before the reform is not 2299160
        {{1582, 10, 15}, 2299161, 5},
        {{1600, 2, 29}, 2305507, 2},
        {{1600, 12, 31}, 2305813, 0},
        {{1601, 1, 1}, 2305814, 1},
        {{1899, 12, 30}, 2415019, 6},  // day 0 of the day counts
        {{1970, 1, 1}, 2440588, 4},
        {{2000, 2, 29}, 2451604, 2},
        {{9999, 12, 31}, 5373484, 5},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(julianDayNumber(c.date.year, c.date.month, c.date.day), c.julianDay) << c.date.year;
        EXPECT_EQ(civilDateOf(c.julianDay), c.date) << c.julianDay;
        EXPECT_EQ(dayOfWeek(c.julianDay), c.weekday) << c.julianDay;
    }
}

TEST(Time, DayCountsOfCalendarMoments)
{
    EXPECT_EQ(UtcTime::encode(1899, 12, 30), UtcTime(0));
    EXPECT_EQ(LocalTime::encode(1899, 12, 29, 18), LocalTime(-0.25));
    EXPECT_EQ(UtcTime::encode(1970, 1, 1, 12), UtcTime(25569.5));
    EXPECT_EQ(UtcTime::encode(1, 1, 1), UtcTime::first());
    EXPECT_EQ(UtcTime::encode(9999, 12, 31).days(), std::floor(UtcTime::last().days()));

    EXPECT_EQ(UtcTime(NAN).clamped(), UtcTime::first());
    EXPECT_EQ(UtcTime(-1e9).clamped(), UtcTime::first());
    EXPECT_EQ(UtcTime(1e9).clamped(), UtcTime::last());
    EXPECT_EQ(UtcTime(45000.5).clamped(), UtcTime(45000.5));

    EXPECT_EQ(UtcTime(10) + hours(6), UtcTime(10.25));
    EXPECT_EQ(UtcTime(10) - UtcTime(9.5), Days(0.5));
    EXPECT_LT(UtcTime(10), UtcTime(10) + milliseconds(1));
}

TEST(Time, ConversionsBetweenScalesAndForms)
{
    // UTC = local + bias: Tokyo's bias is -540 minutes.
    const UtcTime utc = UtcTime::encode(2026, 3, 4, 0, 30);
    EXPECT_DOUBLE_EQ(localTimeOf(utc, minutes(-540)).days(), LocalTime::encode(2026, 3, 4, 9, 30).days());
    EXPECT_DOUBLE_EQ(utcTimeOf(LocalTime::encode(2026, 3, 3, 16, 30), minutes(480)).days(), utc.days());

    const QDateTime epoch(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(utcTimeOf(epoch), UtcTime(25569));
    EXPECT_EQ(utcTimeOf(QDateTime(QDate(1970, 1, 1), QTime(1, 0), QTimeZone(3600))), UtcTime(25569));
    EXPECT_EQ(dateTimeOf(UtcTime(25569.75)), epoch.addSecs(18 * 3600));
    EXPECT_EQ(utcTimeOf(UtcInstant{}), UtcTime(25569));

    for (const std::int64_t ns : {std::int64_t(0), std::int64_t(-1500000000), std::int64_t(1772582400123456789)}) {
        const UtcInstant t{nanoseconds(ns)};
        // Day counts near 2026 resolve about a microsecond.
        EXPECT_LE(abs(utcInstantOf(utcTimeOf(t)) - t), microseconds(1)) << ns;
    }

    // To the nearest nanosecond, not towards zero.
    const Days almostTwo(1.9e-9 / 86400);
    EXPECT_EQ(nanosecondsOf(Days(1)), hours(24));
    EXPECT_EQ(nanosecondsOf(almostTwo), nanoseconds(2));
    EXPECT_EQ(nanosecondsOf(-almostTwo), nanoseconds(-2));
}
