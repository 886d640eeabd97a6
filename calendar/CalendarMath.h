// Calendar arithmetic on the proleptic Gregorian calendar with astronomical years (year 0
// exists, -1 is the year before it), from 4713 BC (Julian day 0) on: Julian day numbers,
// ISO weekdays and week numbers, month lengths and the week rows a month takes in a page.
#pragma once

#include "time/Time.h"

#include <QDate>
#include <QtGlobal>

namespace quorvel::calendar {

using core::CivilDate;

// The first day of a week, as stored: dowMonday = 0 ... dowSunday = 6. Other values
// (a damaged setting) count as the nearest of those.
using WeekStart = int;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// The Julian day number (1 January 2000 is 2451545) and its inverse.
qint64 JulianDay(int year, int month, int day);
CivilDate FromJulianDay(qint64 julianDay);

// 1 = Monday ... 7 = Sunday.
int IsoWeekday(int year, int month, int day);
// The ISO 8601 week number, 1..53 (weeks begin on Monday; week 1 holds the first Thursday).
int IsoWeekNumber(int year, int month, int day);

// 1..7: the place of the date in a week that starts on weekStartsOn.
int PositionInWeek(int year, int month, int day, WeekStart weekStartsOn);
// 4, 5 or 6: the week rows that the month fills in a calendar page.
int WeekRowsInMonth(int year, int month, WeekStart weekStartsOn);

// The years the calendar shows: 1601..2999.
bool IsDateInRange(const QDate &date);
// Whether the date moved by months (its day clamped to the month's length) is in range.
bool IsMonthShiftInRange(int months, const QDate &date);

} // namespace quorvel::calendar
