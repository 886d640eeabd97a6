// The broken-down time and zone-rules records shared by the clock engine, the option
// sets and the synchronisation engine, laid out as the platform's own records.
#pragma once

#include <QString>
#include <cstdint>

namespace quorvel::platform {

struct SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;  // 0 = Sunday
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;

    friend bool operator==(const SYSTEMTIME &, const SYSTEMTIME &) = default;
};
static_assert(sizeof(SYSTEMTIME) == 16);

// Bias in minutes: UTC = local standard time + Bias. A zone has daylight rules only when
// both StandardDate.wMonth and DaylightDate.wMonth are non-zero.
struct TIME_ZONE_INFORMATION {
    int32_t Bias = 0;
    char16_t StandardName[32] = {};
    SYSTEMTIME StandardDate;
    int32_t StandardBias = 0;
    char16_t DaylightName[32] = {};
    SYSTEMTIME DaylightDate;
    int32_t DaylightBias = 0;

    bool hasDaylightRules() const { return StandardDate.wMonth != 0 && DaylightDate.wMonth != 0; }
    friend bool operator==(const TIME_ZONE_INFORMATION &, const TIME_ZONE_INFORMATION &) = default;
};
static_assert(sizeof(TIME_ZONE_INFORMATION) == 172);

// A zone name field as text: up to 32 UTF-16 units, up to the first NUL.
QString zoneNameText(const char16_t (&name)[32]);
// Stores text into a name field, cut to 31 units so that it stays NUL-terminated.
void setZoneNameText(char16_t (&name)[32], const QString &text);

} // namespace quorvel::platform
