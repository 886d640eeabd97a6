/*
 * Converts between instants and seconds counted from 1900, whose 32-bit field wraps every 2^32 s.
 * Reading picks the era from a reference instant, so the result is right only if the reference is
 * less than half an era off.
 */
#include "sync/Eras.h"

using namespace quorvel::core;

namespace quorvel::sync {

namespace {
constexpr std::int64_t kEra = std::int64_t(1) << 32;
} // namespace

UtcInstant secondsSince1900Near(std::uint32_t seconds, UtcInstant reference)
{
    const std::int64_t ref1900 =
        std::chrono::floor<std::chrono::seconds>(reference.time_since_epoch()).count() + kSecondsFrom1900To1970;
    // The era whose copy of seconds lies within half an era of the reference.
    const std::int64_t era = floorDiv(ref1900 - std::int64_t(seconds) + kEra / 2, kEra);
    // With seconds 10 and a reference 5 s before the wrap, era is 1 and the result lies 15 s after
    // the reference.
    const std::int64_t since1900 = std::int64_t(seconds) + era * kEra;
    return UtcInstant(std::chrono::seconds(since1900 - kSecondsFrom1900To1970));
}

UtcInstant ntpTimestampNear(std::uint64_t timestamp, UtcInstant reference)
{
    const auto fraction = std::uint64_t(std::uint32_t(timestamp));
    // The product stays below 2^62, so 64 bits hold it.
    const auto nanos = std::chrono::nanoseconds((fraction * 1000000000ULL) >> 32);
    return secondsSince1900Near(std::uint32_t(timestamp >> 32), reference) + nanos;
}

std::uint64_t toNtpTimestamp(UtcInstant instant)
{
    const auto since = instant.time_since_epoch();
    const auto secs = std::chrono::floor<std::chrono::seconds>(since);
    // Flooring keeps this within 0 to 999,999,999 before 1970 too.
    const auto nanos = std::uint64_t((since - secs).count());
    const auto seconds = std::uint32_t(std::uint64_t(secs.count() + kSecondsFrom1900To1970));
    const std::uint64_t fraction = (nanos << 32) / 1000000000ULL;
    return (std::uint64_t(seconds) << 32) | fraction;
}

} // namespace quorvel::sync
