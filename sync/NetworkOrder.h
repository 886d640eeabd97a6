// Unsigned integers in network byte order (big-endian), as both time protocols send them.
#pragma once

#include <cstdint>

namespace quorvel::sync {

constexpr std::uint32_t readNetworkOrder32(const unsigned char *p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

constexpr std::uint64_t readNetworkOrder64(const unsigned char *p)
{
    return (std::uint64_t(readNetworkOrder32(p)) << 32) | readNetworkOrder32(p + 4);
}

} // namespace quorvel::sync
