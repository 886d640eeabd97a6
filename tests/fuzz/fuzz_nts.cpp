// NTS parsing over arbitrary bytes: the first byte chooses a key-establishment response or an
// NTP reply. A response that passes has what a session needs; a reply can only pass with an
// authenticator sealed with the key, which random bytes do not forge.
#include "sync/NtsKeyEstablishment.h"
#include "sync/NtsPacket.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace quorvel::sync;
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] & 1) {
        const NtsKeCheck check = checkNtsKeResponse(bytes);
        if (check.rejection == NtsKeRejection::None
            && (check.response.cookies.empty() || int(check.response.cookies.size()) > kNtsMaxCookies))
            std::abort();
        return 0;
    }
    const QByteArray uid = bytes.mid(48 + 4, kNtsUniqueIdSize);
    const NtsReplyCheck check = checkNtsReply(bytes, uid, QByteArray(32, '\x5a'));
    if (check.rejection == NtsRejection::None && bytes.size() < 48 + 4 + 16)
        std::abort();
    return 0;
}
