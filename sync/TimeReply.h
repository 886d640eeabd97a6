// The RFC 868 reply: exactly four bytes, seconds since 1900 in network order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvel::sync {

enum class TimeReplyRejection {
    None,
    WrongLength, // anything but exactly four bytes
    ZeroCount,   // a server without time sends 0, which is no answer (not 1900-01-01)
};

struct TimeReplyCheck {
    TimeReplyRejection rejection = TimeReplyRejection::None;
    std::uint32_t seconds = 0; // seconds since 1900 in the server's era
};

TimeReplyCheck checkTimeReply(const char *data, std::size_t size);

} // namespace quorvel::sync
