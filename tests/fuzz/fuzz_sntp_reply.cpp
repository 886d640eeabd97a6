// SNTP reply checks over arbitrary bytes: the first eight bytes are the transmit timestamp we
// "sent", the rest is the reply. A reply that passes must be self-consistent.
#include "sync/Eras.h"
#include "sync/SntpPacket.h"

#include <cstdlib>
#include <cstring>
using namespace quorvel::core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace quorvel::sync;
    using quorvel::core::UtcInstant;
    std::uint64_t sent = 0;
    if (size >= 8) {
        for (int i = 0; i < 8; ++i)
            sent = (sent << 8) | data[i];
        data += 8;
        size -= 8;
    }
    const SntpCheck check = checkSntpReply(reinterpret_cast<const char *>(data), size, sent);
    if (check.rejection == SntpRejection::None) {
        if (size < kSntpPacketSize || check.reply.originate != sent || check.reply.mode != 4 || check.reply.leap == 3
            || check.reply.stratum < 1 || check.reply.stratum > 15 || check.reply.transmit == 0 || check.reply.receive == 0)
            std::abort();
        const UtcInstant reference = UtcInstant(std::chrono::seconds(std::int64_t(sent >> 32) - kSecondsFrom1900To1970));
        const UtcInstant t3 = ntpTimestampNear(check.reply.transmit, reference);
        // The era chosen puts the server's stamp within half an era of the reference.
        if (std::chrono::abs(t3 - reference) > std::chrono::seconds(std::int64_t(1) << 31) + std::chrono::seconds(1))
            std::abort();
        if ((toNtpTimestamp(t3) >> 32) != (check.reply.transmit >> 32))
            std::abort();
    }
    if (check.rejection == SntpRejection::KissOfDeath && (check.kissCode.isEmpty() || check.kissCode.size() > 4))
        std::abort();
    (void)describe(check.rejection);
    return 0;
}
