#include "calendar/CalendarMath.h"

#include "core/ClockText.h"

#include <algorithm>

using namespace quorvel::core;

namespace quorvel::calendar {

namespace {
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 2999;

int weekStartOrdinal(WeekStart w) { return std::clamp(w, 0, 6); }

CivilDate fromQDate(const QDate &date)
{
    return FromJulianDay(date.toJulianDay());
}
} // namespace

// Leap years, month lengths and day numbers are the time vocabulary's, ISO weeks the clock
// text engine's; these names are the calendar's view of them.
bool IsLeapYear(int year) { return isLeapYear(year); }
int DaysInMonth(int year, int month) { return daysInMonth(year, month); }
qint64 JulianDay(int year, int month, int day) { return julianDayNumber(year, month, day); }
CivilDate FromJulianDay(qint64 julianDay) { return civilDateOf(julianDay); }

int IsoWeekday(int year, int month, int day)
{
    // Julian day 0 was a Monday.
    return int(floorMod(JulianDay(year, month, day), 7)) + 1;
}

int IsoWeekNumber(int year, int month, int day) { return quorvel::core::IsoWeekNumber(year, month, day); }

int PositionInWeek(int year, int month, int day, WeekStart weekStartsOn)
{
    const int p = IsoWeekday(year, month, day) - weekStartOrdinal(weekStartsOn);
    return p > 0 ? p : p + 7;
}

int WeekRowsInMonth(int year, int month, WeekStart weekStartsOn)
{
    const int lead = PositionInWeek(year, month, 1, weekStartsOn) - 1;
    return (lead + DaysInMonth(year, month) + 6) / 7;
}

bool IsDateInRange(const QDate &date)
{
    if (!date.isValid())
        return false;
    const int year = fromQDate(date).year;
    return year >= kFirstYear && year <= kLastYear;
}

bool IsMonthShiftInRange(int months, const QDate &date)
{
    if (!date.isValid())
        return false;
    // The day does not change the year, so only the month count matters.
    const CivilDate d = fromQDate(date);
    const qint64 index = qint64(d.year) * 12 + (d.month - 1) + months;
    const qint64 year = floorDiv(index, 12);
    return year >= kFirstYear && year <= kLastYear;
}

} // namespace quorvel::calendar
