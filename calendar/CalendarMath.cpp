#include "calendar/CalendarMath.h"

#include "core/ClockText.h"
#include "core/Instant.h"

#include <algorithm>

namespace quorvel::calendar {

namespace {
// Division and remainder rounding towards minus infinity, so that the formulas hold
// before day 0 as well as after.
constexpr qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
constexpr qint64 floorMod(qint64 a, qint64 b) { return a - floorDiv(a, b) * b; }

constexpr int kFirstYear = 1601;
constexpr int kLastYear = 2999;

int weekStartOrdinal(WeekStart w) { return std::clamp(w, 0, 6); }

CivilDate fromQDate(const QDate &date)
{
    return FromJulianDay(date.toJulianDay());
}
} // namespace

// Leap years, month lengths, day numbers and ISO weeks are the clock text engine's; these
// names are the calendar's view of them.
bool IsLeapYear(int year) { return isLeapYear(year); }
int DaysInMonth(int year, int month) { return daysInMonth(year, month); }
qint64 JulianDay(int year, int month, int day) { return julianDayNumber(year, month, day); }

CivilDate FromJulianDay(qint64 julianDay)
{
    // Days counted from 1 March of year 0, split into 400-year eras, so that leap days
    // fall at the end of each counted year.
    const qint64 z = julianDay - 1721120;  // Julian day number of 0000-03-01
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;                                      // 0..146096
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0..399
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);               // 0..365
    const qint64 mp = (5 * doy + 2) / 153;                                    // 0..11, March first
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const qint64 year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return CivilDate{int(year), month, day};
}

int IsoWeekday(int year, int month, int day)
{
    // Julian day 0 was a Monday.
    return int(floorMod(JulianDay(year, month, day), 7)) + 1;
}

int IsoWeekNumber(int year, int month, int day) { return quorvel::IsoWeekNumber(year, month, day); }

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
