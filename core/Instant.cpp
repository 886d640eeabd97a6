#include "core/Instant.h"

#include <QTimeZone>
#include <cmath>

namespace quorvel {

namespace {
// JDN of 1899-12-30, day 0 of the instant scale.
constexpr int64_t kEpochJdn = 2415019;
} // namespace

int64_t julianDayNumber(int year, int month, int day)
{
    const int64_t a = (14 - month) / 12;
    const int64_t y = int64_t(year) + 4800 - a;
    const int64_t m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[(month - 1) % 12];
}

Instant encodeInstant(int year, int month, int day, int hour, int minute, int second, int ms)
{
    const double days = double(julianDayNumber(year, month, day) - kEpochJdn);
    return days + (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + ms) / kMsPerDay;
}

SYSTEMTIME decodeInstant(Instant t)
{
    // Outside 0001-01-01 .. 9999-12-31 (or not a number) the calendar has no meaning here.
    if (!(t >= kMinInstant))
        t = kMinInstant;
    else if (t > kMaxInstant)
        t = kMaxInstant;
    // Whole milliseconds from the epoch, so that 23:59:59.9996 rounds into the next day.
    const double totalMs = std::nearbyint(t * kMsPerDay);
    int64_t days = int64_t(std::floor(totalMs / kMsPerDay));
    int64_t msOfDay = int64_t(totalMs - double(days) * kMsPerDay);
    if (msOfDay >= int64_t(kMsPerDay)) {
        ++days;
        msOfDay -= int64_t(kMsPerDay);
    }
    // Inverse of the Julian day number (Fliegel and Van Flandern).
    int64_t l = days + kEpochJdn + 68569;
    const int64_t n = 4 * l / 146097;
    l -= (146097 * n + 3) / 4;
    const int64_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const int64_t j = 80 * l / 2447;
    const int64_t day = l - 2447 * j / 80;
    l = j / 11;
    const int64_t month = j + 2 - 12 * l;
    const int64_t year = 100 * (n - 49) + i + l;

    SYSTEMTIME st;
    st.wYear = uint16_t(year);
    st.wMonth = uint16_t(month);
    st.wDay = uint16_t(day);
    // 1899-12-30 was a Saturday.
    st.wDayOfWeek = uint16_t(((days % 7) + 7 + 6) % 7);
    st.wHour = uint16_t(msOfDay / 3600000);
    st.wMinute = uint16_t(msOfDay / 60000 % 60);
    st.wSecond = uint16_t(msOfDay / 1000 % 60);
    st.wMilliseconds = uint16_t(msOfDay % 1000);
    return st;
}

Instant instantFromDateTime(const QDateTime &dt)
{
    return double(dt.toMSecsSinceEpoch()) / kMsPerDay + 25569.0;
}

QDateTime dateTimeFromInstant(Instant utc)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((utc - 25569.0) * kMsPerDay)), QTimeZone::utc());
}

Instant currentUtcInstant() { return instantFromDateTime(QDateTime::currentDateTimeUtc()); }

} // namespace quorvel
