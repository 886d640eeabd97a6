// NTP and RFC 868 seconds are read in the era nearest our clock, before and after 2036.
#include "sync/Eras.h"

#include <gtest/gtest.h>
using namespace quorvel::core;

using namespace quorvel::sync;
using quorvel::core::UtcInstant;
using std::chrono::seconds;

namespace {
UtcInstant unix(std::int64_t s) { return UtcInstant(seconds(s)); }
// 2036-02-07 06:28:16 UTC, where the 32-bit count of seconds since 1900 wraps.
constexpr std::int64_t kWrap = (std::int64_t(1) << 32) - kSecondsFrom1900To1970;
} // namespace

TEST(Eras, SecondsReadInTheNearestEra)
{
    const struct {
        std::uint32_t seconds;
        std::int64_t reference;
        std::int64_t expected;
    } cases[] = {
        {3908988800u, 1700000000, 1700000000},       // 2023-11-14 22:13:20
        {3908988800u, 1700000000 + 86400 * 3650, 1700000000},
        {2208988800u, 0, 0},                          // the Unix epoch
        {100u, kWrap + 50, kWrap + 100},              // just past the wrap: era 1
        {0xfffffff0u, kWrap + 4, kWrap - 16},         // just before it, asked just after
        {5u, kWrap - 20, kWrap + 5},                  // just after it, asked just before
        {0x00100000u, 4102444800, kWrap + 0x00100000},  // asked in 2100: era 1
    };
    for (const auto &c : cases) {
        EXPECT_EQ(secondsSince1900Near(c.seconds, unix(c.reference)), unix(c.expected))
            << c.seconds << " near " << c.reference;
    }
}

TEST(Eras, TimestampFractionAndRoundTrip)
{
    // Half a second is the top bit of the fraction.
    EXPECT_EQ(toNtpTimestamp(unix(0) + std::chrono::milliseconds(500)), (std::uint64_t(2208988800u) << 32) | 0x80000000u);
    EXPECT_EQ(ntpTimestampNear((std::uint64_t(2208988800u) << 32) | 0x40000000u, unix(10)),
              unix(0) + std::chrono::milliseconds(250));
    // After the wrap the seconds field starts again from 0.
    EXPECT_EQ(toNtpTimestamp(unix(kWrap + 10)) >> 32, 10u);
    for (std::int64_t s : {std::int64_t(1700000000), kWrap - 1, kWrap, kWrap + 123456, std::int64_t(4102444800)}) {
        const UtcInstant t = unix(s) + std::chrono::nanoseconds(123456789);
        const UtcInstant back = ntpTimestampNear(toNtpTimestamp(t), t + seconds(1000));
        // 2^-32 s steps: the round trip loses less than a nanosecond.
        EXPECT_LE(std::chrono::abs(back - t), std::chrono::nanoseconds(1)) << s;
    }
}
