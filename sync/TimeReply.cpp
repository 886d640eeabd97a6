#include "sync/TimeReply.h"

namespace quorvel::sync {

TimeReplyCheck checkTimeReply(const char *data, std::size_t size)
{
    TimeReplyCheck check;
    if (size != 4) {
        check.rejection = TimeReplyRejection::WrongLength;
        return check;
    }
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    check.seconds = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    if (check.seconds == 0)
        check.rejection = TimeReplyRejection::ZeroCount;
    return check;
}

} // namespace quorvel::sync
