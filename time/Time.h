// The time vocabulary of every library: UTC instants and local wall-clock times as distinct
// day counts, the nanosecond instants of the network and the clock, Julian day numbers and
// floor division. It sits lowest of all, below the platform layer, on Qt Core alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>

class QDateTime;

namespace quorvel::core {

// Division and remainder rounding towards minus infinity, so that day, era and week
// formulas hold before their epochs as well as after.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
constexpr std::int64_t floorMod(std::int64_t a, std::int64_t b)
{
    const std::int64_t r = a % b;
    return (r != 0 && (r < 0) != (b < 0)) ? r + b : r;
}

// A date of the proleptic Gregorian calendar with astronomical years (year 0 exists, -1 is
// the year before it).
struct CivilDate {
    int year = 0;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    friend constexpr bool operator==(const CivilDate &, const CivilDate &) = default;
};

constexpr bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr int daysInMonth(int year, int month)
{
    constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[(month - 1) % 12];
}

// The Julian day number of 0000-03-01: the day counts below start their years in March,
// so that a leap day ends the counted year.
inline constexpr std::int64_t kJulianDayOfMarchYear0 = 1721120;

// The Julian day number of a date (2000-01-01 is 2451545), for every year; month 1..12.
constexpr std::int64_t julianDayNumber(int year, int month, int day)
{
    const std::int64_t y = std::int64_t(year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;                          // 0..399
    const std::int64_t mp = month > 2 ? month - 3 : month + 9;       // 0..11, March first
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;           // 0..365
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;  // 0..146096
    return era * 146097 + doe + kJulianDayOfMarchYear0;
}

// The date of a Julian day number, for every day.
constexpr CivilDate civilDateOf(std::int64_t julianDay)
{
    const std::int64_t z = julianDay - kJulianDayOfMarchYear0;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;                                      // 0..146096
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0..399
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);               // 0..365
    const std::int64_t mp = (5 * doy + 2) / 153;                                    // 0..11, March first
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    return CivilDate{int(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, int(doy - (153 * mp + 2) / 5 + 1)};
}

// 0 = Sunday ... 6 = Saturday (Julian day 0 was a Monday).
constexpr int dayOfWeek(std::int64_t julianDay) { return int(floorMod(julianDay + 1, 7)); }

// Days as a floating-point duration: the unit of day counts and of their differences.
using Days = std::chrono::duration<double, std::ratio<86400>>;

inline constexpr double kMsPerDay = 86400000.0;
// Day 0 of every day count: 1899-12-30 00:00.
inline constexpr std::int64_t kDayZeroJulianDay = 2415019;

// A moment as days since 1899-12-30 00:00 on one time scale, the time of day as the
// fraction. The scale is only a tag: a UTC instant and a local wall-clock time are distinct
// types, and one becomes the other only through a zone's bias.
template <typename Scale>
class DayCount {
public:
    constexpr DayCount() = default;
    constexpr explicit DayCount(double days) : m_days(days) {}

    // The moment of a calendar date and time of day on this scale.
    static constexpr DayCount encode(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                     int ms = 0)
    {
        return DayCount(double(julianDayNumber(year, month, day) - kDayZeroJulianDay) +
                        (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + ms) / kMsPerDay);
    }

    // The span the calendar fields cover: 0001-01-01 to 9999-12-31 23:59:59.999.
    static constexpr DayCount first() { return DayCount(-693593.0); }
    static constexpr DayCount last() { return DayCount(2958465.99999999); }
    // Held within that span; not a number becomes its first moment.
    constexpr DayCount clamped() const
    {
        if (!(m_days >= first().m_days))
            return first();
        return m_days > last().m_days ? last() : *this;
    }

    constexpr double days() const { return m_days; }

    // Plain comparisons: a defaulted three-way one is measurably slower on the clocks' hot path.
    friend constexpr bool operator==(DayCount a, DayCount b) { return a.m_days == b.m_days; }
    friend constexpr bool operator<(DayCount a, DayCount b) { return a.m_days < b.m_days; }
    friend constexpr bool operator<=(DayCount a, DayCount b) { return a.m_days <= b.m_days; }
    friend constexpr bool operator>(DayCount a, DayCount b) { return a.m_days > b.m_days; }
    friend constexpr bool operator>=(DayCount a, DayCount b) { return a.m_days >= b.m_days; }

    constexpr DayCount &operator+=(Days d)
    {
        m_days += d.count();
        return *this;
    }
    constexpr DayCount &operator-=(Days d)
    {
        m_days -= d.count();
        return *this;
    }
    friend constexpr DayCount operator+(DayCount t, Days d) { return t += d; }
    friend constexpr DayCount operator-(DayCount t, Days d) { return t -= d; }
    friend constexpr Days operator-(DayCount a, DayCount b) { return Days(a.m_days - b.m_days); }

private:
    double m_days = 0;
};

struct UtcScale;
struct LocalScale;
// An instant in UTC.
using UtcTime = DayCount<UtcScale>;
// What a clock on the wall of some zone shows, with no zone attached.
using LocalTime = DayCount<LocalScale>;

// Zone arithmetic as Windows states it: UTC = local time + bias.
constexpr LocalTime localTimeOf(UtcTime utc, Days bias) { return LocalTime(utc.days() - bias.count()); }
constexpr UtcTime utcTimeOf(LocalTime local, Days bias) { return UtcTime(local.days() + bias.count()); }

// The system clock's reading with nanoseconds, as the network and the clock setter take it.
using UtcInstant = std::chrono::sys_time<std::chrono::nanoseconds>;

// To the nearest nanosecond, halves away from zero.
std::chrono::nanoseconds nanosecondsOf(Days d);
UtcTime utcTimeOf(UtcInstant t);
// Within the nanosecond clock's years (1678..2261).
UtcInstant utcInstantOf(UtcTime t);

UtcTime utcTimeOf(const QDateTime &dateTime); // in any zone: its instant
QDateTime dateTimeOf(UtcTime utc);            // a UTC QDateTime, to the millisecond
// The wall clock of the computer's own zone at that moment.
LocalTime localTimeOf(const QDateTime &dateTime);
UtcTime currentUtcTime();

} // namespace quorvel::core
