/*
 * Turns a fractional day count, UTC or local, into calendar and clock fields, clamping it first
 * and applying no zone offset.
 */
#include "core/Instant.h"

#include <cmath>

namespace quorvel::core {

namespace {

SYSTEMTIME decodeDays(double t)
{
    // Whole milliseconds from the epoch, so that 23:59:59.9996 rounds into the next day.
    const double totalMs = std::nearbyint(t * kMsPerDay);
    // Floor, not truncation, keeps the time of day counting forward before day zero: -0.25 becomes
    // day -1 with 64800000 ms left, which is 18:00.
    int64_t days = int64_t(std::floor(totalMs / kMsPerDay));
    int64_t msOfDay = int64_t(totalMs - double(days) * kMsPerDay);
    // Keeps the hour below 24.
    if (msOfDay >= int64_t(kMsPerDay)) {
        ++days;
        msOfDay -= int64_t(kMsPerDay);
    }
    const int64_t julianDay = days + kDayZeroJulianDay;
    const CivilDate date = civilDateOf(julianDay);

    SYSTEMTIME st;
    st.wYear = uint16_t(date.year);
    st.wMonth = uint16_t(date.month);
    st.wDay = uint16_t(date.day);
    st.wDayOfWeek = uint16_t(dayOfWeek(julianDay));
    st.wHour = uint16_t(msOfDay / 3600000);
    st.wMinute = uint16_t(msOfDay / 60000 % 60);
    st.wSecond = uint16_t(msOfDay / 1000 % 60);
    st.wMilliseconds = uint16_t(msOfDay % 1000);
    return st;
}

} // namespace

SYSTEMTIME decodeInstant(UtcTime t) { return decodeDays(t.clamped().days()); }
SYSTEMTIME decodeInstant(LocalTime t) { return decodeDays(t.clamped().days()); }

} // namespace quorvel::core
