// RFC 868 reply checks over arbitrary bytes, and the era read against a reference taken
// from the input: only exactly four non-zero bytes pass, and the instant lies in the
// nearest era.
#include "sync/Eras.h"
#include "sync/TimeReply.h"

#include <cstdlib>
using namespace quorvel::core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace quorvel::sync;
    using quorvel::core::UtcInstant;
    std::int64_t referenceSeconds = 0;
    if (size > 4) {
        for (std::size_t i = 4; i < size && i < 12; ++i)
            referenceSeconds = (referenceSeconds << 8) | data[i];
        // About 1750 to 2190: instants in nanoseconds span 1678 to 2262.
        referenceSeconds %= std::int64_t(7000000000LL);
    }
    const TimeReplyCheck check = checkTimeReply(reinterpret_cast<const char *>(data), size);
    if ((check.rejection == TimeReplyRejection::None) != (size == 4 && check.seconds != 0))
        std::abort();
    if (check.rejection == TimeReplyRejection::None || size >= 4) {
        const std::uint32_t seconds = size >= 4 ? (std::uint32_t(data[0]) << 24) | (std::uint32_t(data[1]) << 16)
                                                      | (std::uint32_t(data[2]) << 8) | data[3]
                                                : 0;
        const UtcInstant reference{std::chrono::seconds(referenceSeconds)};
        const UtcInstant t = secondsSince1900Near(seconds, reference);
        const auto distance = std::chrono::abs(t - reference);
        if (distance > std::chrono::seconds(std::int64_t(1) << 31) + std::chrono::seconds(1))
            std::abort();
        const auto since1900 = std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count() + kSecondsFrom1900To1970;
        if (std::uint32_t(std::uint64_t(since1900)) != seconds)
            std::abort();
    }
    return 0;
}
