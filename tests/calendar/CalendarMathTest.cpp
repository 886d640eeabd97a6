// Calendar arithmetic: known values, the leap rules, week rows of a page, the shown range,
// and every day of years -1000..3100 checked against Qt's own calendar.
#include "calendar/CalendarMath.h"

#include <climits>
#include <gtest/gtest.h>
using namespace quorvel::core;

using namespace quorvel::calendar;

namespace {
// Week starts count from Monday as 0, while the weekdays compared below are ISO numbers from 1 to
// 7. Start 2 is therefore Wednesday, ISO weekday 3.
constexpr int kMonday = 0, kSunday = 6;

// QDate has no year 0: its year -1 is the astronomical year 0.
QDate qdate(int year, int month, int day) { return QDate(year <= 0 ? year - 1 : year, month, day); }
} // namespace

TEST(CalendarMath, EveryDayAgreesWithQtCalendar)
{
    CivilDate d{-1000, 1, 1};
    // Qt supplies this number once. From here it grows by one per day, so a gap or a repeat in
    // JulianDay() shows up at the day where it happens.
    qint64 expectedJ = qdate(d.year, 1, 1).toJulianDay();
    while (d.year <= 3100) {
        const QDate q = qdate(d.year, d.month, d.day);
        // ASSERT rather than EXPECT: the walk covers about 1.5 million days, and one slip would
        // otherwise be reported again for the days after it.
        ASSERT_EQ(JulianDay(d.year, d.month, d.day), expectedJ) << d.year << "-" << d.month << "-" << d.day;
        ASSERT_EQ(FromJulianDay(expectedJ), d) << expectedJ;
        ASSERT_EQ(IsoWeekday(d.year, d.month, d.day), q.dayOfWeek()) << d.year << "-" << d.month << "-" << d.day;
        ASSERT_EQ(IsoWeekNumber(d.year, d.month, d.day), q.weekNumber()) << d.year << "-" << d.month << "-" << d.day;
        ++expectedJ;
        // The month length under test drives the walk. A month too short skips a day and leaves
        // expectedJ behind; one too long builds an invalid QDate, whose dayOfWeek() is 0. Either
        // way an assertion above fails.
        if (++d.day > DaysInMonth(d.year, d.month)) {
            d.day = 1;
            if (++d.month > 12) {
                d.month = 1;
                ++d.year;
            }
        }
    }
}

TEST(CalendarMath, KnownDayNumbersAndFarYears)
{
    // The weekday follows from the day number as julianDay mod 7 plus 1, because day 0 is a
    // Monday. For 1 January 2000, 2451545 mod 7 is 5, which gives 6, a Saturday.
    struct Case {
        CivilDate date;
        qint64 julianDay;
        int weekday;
    } cases[] = {
        {{2000, 1, 1}, 2451545, 6},
        {{1970, 1, 1}, 2440588, 4},
        {{1899, 12, 30}, 2415019, 6},
        {{1600, 12, 31}, 2305813, 7},
        {{3000, 1, 1}, 2816788, 3},
        {{-4713, 11, 24}, 0, 1},      // day 0 of the count
        {{100000, 2, 29}, 38245369, 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(JulianDay(c.date.year, c.date.month, c.date.day), c.julianDay) << c.date.year;
        EXPECT_EQ(FromJulianDay(c.julianDay), c.date) << c.julianDay;
        EXPECT_EQ(IsoWeekday(c.date.year, c.date.month, c.date.day), c.weekday) << c.date.year;
    }
}

TEST(CalendarMath, LeapYearsAndMonthLengths)
{
    // A century year is leap when 400 divides it: 1900 is not, 2000 is. Years count
    // astronomically, so 0 and -400 are leap by the same rule and -100 is not.
    struct Case {
        int year;
        bool leap;
    } years[] = {{1600, true}, {1700, false}, {1900, false}, {2000, true}, {2024, true}, {2026, false},
                 {2100, false}, {0, true}, {-4, true}, {-100, false}, {-400, true}, {3000, false}};
    for (const Case &c : years) {
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    }
    // 2026 is a common year, hence 28 for February; the leap length is covered by the loop above.
    const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(DaysInMonth(2026, m), lengths[m - 1]) << m;
}

TEST(CalendarMath, IsoWeeksAroundTheTurnOfTheYear)
{
    // An ISO week belongs to the year that holds its Thursday. Monday 30 December 2024 has its
    // Thursday on 2 January 2025, so it is in week 1; Sunday 3 January 2027 has its Thursday on 31
    // December 2026, so it is still in week 53.
    struct Case {
        CivilDate date;
        int week;
    } cases[] = {
        {{2024, 12, 29}, 52}, {{2024, 12, 30}, 1}, {{2025, 1, 4}, 1},   {{2021, 1, 3}, 53},
        {{2026, 12, 31}, 53}, {{2027, 1, 3}, 53},  {{2027, 1, 4}, 1},   {{1600, 1, 1}, 52},
        {{3000, 12, 31}, 1},  {{2015, 2, 1}, 5},   {{-1, 1, 1}, 53},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsoWeekNumber(c.date.year, c.date.month, c.date.day), c.week)
            << c.date.year << "-" << c.date.month << "-" << c.date.day;
}

TEST(CalendarMath, PositionsAndWeekRows)
{
    // Positions run from 1 to 7, counted from the start day. Sunday 29 December 2024 comes first
    // in a week from Sunday and last in one from Monday.
    struct Position {
        CivilDate date;
        WeekStart start;
        int position;
    } positions[] = {
        {{2024, 12, 29}, kSunday, 1}, {{2024, 12, 29}, kMonday, 7}, {{2024, 12, 30}, kSunday, 2},
        {{2026, 3, 4}, 2, 1},         // a Wednesday in a week that starts on Wednesday
        {{2024, 12, 29}, 99, 1},      // a damaged start counts as Sunday
        {{2024, 12, 30}, -5, 1},      // ... or as Monday
    };
    for (const Position &c : positions)
        EXPECT_EQ(PositionInWeek(c.date.year, c.date.month, c.date.day, c.start), c.position)
            << c.date.year << "-" << c.date.month << "-" << c.date.day << " from " << c.start;

    // The rows are the blank cells before day 1 plus the month's days, divided by 7 and rounded
    // up. August 2026 begins on a Saturday: from Monday that is 5 + 31 = 36 cells, so 6 rows.
    // February 2021 begins on a Monday and fills exactly 4.
    struct Rows {
        int year, month;
        WeekStart start;
        int rows;
    } rows[] = {
        {2015, 2, kMonday, 5}, {2015, 2, kSunday, 4},  // 1 February 2015 is a Sunday
        {2026, 2, kSunday, 4}, {2026, 2, kMonday, 5}, {2026, 8, kMonday, 6}, {2026, 8, kSunday, 6},
        {2026, 3, kMonday, 6}, {2026, 3, kSunday, 5}, {2021, 2, kMonday, 4}, {1600, 1, kMonday, 6},
    };
    for (const Rows &c : rows)
        EXPECT_EQ(WeekRowsInMonth(c.year, c.month, c.start), c.rows) << c.year << "-" << c.month << " from " << c.start;
}

TEST(CalendarMath, ShownRange)
{
    struct Case {
        QDate date;
        bool inRange;
    } dates[] = {
        {QDate(1600, 12, 31), false}, {QDate(1601, 1, 1), true}, {QDate(2999, 12, 31), true},
        {QDate(3000, 1, 1), false},   {QDate(), false},          {QDate(-5, 6, 1), false},
    };
    for (const Case &c : dates)
        EXPECT_EQ(IsDateInRange(c.date), c.inRange) << c.date.toString(Qt::ISODate).toStdString();

    // The month arrived at decides, not the starting date: January 3000 lies outside the range,
    // yet one month back from it is accepted. INT_MAX is there because adding it to a month count
    // for 2026 no longer fits an int. A null date fails even with a shift of 0.
    struct Shift {
        int months;
        QDate date;
        bool inRange;
    } shifts[] = {
        {0, QDate(1601, 1, 1), true},
        {-1, QDate(1601, 1, 31), false},
        {1, QDate(2999, 12, 15), false},
        {-1, QDate(3000, 1, 31), true},
        {1398 * 12 + 11, QDate(1601, 1, 1), true},   // December 2999
        {1398 * 12 + 12, QDate(1601, 1, 1), false},  // January 3000
        {1, QDate(2999, 1, 31), true},               // 31 January + 1 month: February, day clamped
        {INT_MAX, QDate(2026, 3, 4), false},
        {INT_MIN, QDate(2026, 3, 4), false},
        {0, QDate(), false},
    };
    for (const Shift &c : shifts)
        EXPECT_EQ(IsMonthShiftInRange(c.months, c.date), c.inRange)
            << c.months << " from " << c.date.toString(Qt::ISODate).toStdString();
}
