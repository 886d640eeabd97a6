// NTP and RFC 868 seconds carry no era: each is read in the era nearest a reference instant,
// which keeps both right across the wrap of 2036-02-07.
#pragma once

#include "time/Time.h"

#include <cstdint>

namespace quorvel::sync {

using core::UtcInstant;

// Seconds from 1900-01-01 00:00 UTC to 1970-01-01 00:00 UTC.
inline constexpr std::int64_t kSecondsFrom1900To1970 = 2208988800LL;

// 32-bit seconds since 1900 (any era) as the instant nearest reference.
UtcInstant secondsSince1900Near(std::uint32_t seconds, UtcInstant reference);

// A 64-bit NTP timestamp (seconds in the high half, binary fraction in the low half).
UtcInstant ntpTimestampNear(std::uint64_t timestamp, UtcInstant reference);

// The NTP timestamp of an instant (era dropped), fraction rounded down to 2^-32 s.
std::uint64_t toNtpTimestamp(UtcInstant instant);

} // namespace quorvel::sync
