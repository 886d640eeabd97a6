/*
 * Checks the length before it reads, so the four-byte read stays inside the data; a rejected reply
 * leaves seconds at 0 either way.
 */
#include "sync/TimeReply.h"

#include "sync/NetworkOrder.h"

namespace quorvel::sync {

TimeReplyCheck checkTimeReply(const char *data, std::size_t size)
{
    TimeReplyCheck check;
    if (size != 4) {
        check.rejection = TimeReplyRejection::WrongLength;
        return check;
    }
    check.seconds = readNetworkOrder32(reinterpret_cast<const unsigned char *>(data));
    if (check.seconds == 0)
        check.rejection = TimeReplyRejection::ZeroCount;
    return check;
}

} // namespace quorvel::sync
