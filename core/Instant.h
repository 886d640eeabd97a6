// Instants: days since 1899-12-30 as a double, the time of day as the fraction.
#pragma once

#include "platform/ZoneRecords.h"

#include <QDateTime>

namespace quorvel {

using Instant = double;

constexpr double kMsPerDay = 86400000.0;
constexpr Instant kMinInstant = -693593.0;          // 0001-01-01
constexpr Instant kMaxInstant = 2958465.99999999;   // 9999-12-31 23:59:59.999

// Julian day number of a Gregorian date (integer arithmetic).
int64_t julianDayNumber(int year, int month, int day);
bool isLeapYear(int year);
int daysInMonth(int year, int month);

Instant encodeInstant(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0);
// Splits an instant into a calendar record, rounded to the millisecond.
SYSTEMTIME decodeInstant(Instant t);

Instant instantFromDateTime(const QDateTime &dt);  // dt in any zone; the result is its UTC instant
QDateTime dateTimeFromInstant(Instant utc);        // a UTC QDateTime
Instant currentUtcInstant();

} // namespace quorvel
