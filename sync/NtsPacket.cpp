/*
 * Builds NTS-protected NTP requests and checks the replies. A request grows field by field behind
 * the 48-byte header, and the authenticator goes on last because it seals the bytes already in the
 * packet. A reply takes the reverse path: it is split into fields, matched to the request by its
 * unique identifier, then opened with the bytes before the authenticator as associated data. Only
 * then are new cookies read, from the decrypted part. No state is kept between calls.
 */
#include "sync/NtsPacket.h"

#include "platform/net/AeadSiv.h"
#include "sync/NetworkOrder.h"
#include "sync/SntpPacket.h"

#include <optional>

namespace quorvel::sync {

namespace {

constexpr char kNtsNakCode[] = "NTSN";

// Rounds up to a multiple of four: 5 becomes 8, while 8 and 0 stay as they are.
int padded(qsizetype size) { return int((size + 3) & ~qsizetype(3)); }

// High byte first. Only the low 16 bits are written, so sizes passed here must stay below 65536.
void append16(QByteArray &out, qsizetype v)
{
    out.append(char((v >> 8) & 0xff));
    out.append(char(v & 0xff));
}

void appendPadded(QByteArray &out, const QByteArray &bytes)
{
    out.append(bytes);
    out.append(QByteArray(padded(bytes.size()) - bytes.size(), '\0'));
}

void appendField(QByteArray &out, quint16 type, const QByteArray &body)
{
    append16(out, type);
    // The length counts the four header bytes and the padding: a 32-byte body gives 36, a 5-byte
    // body gives 12.
    append16(out, 4 + padded(body.size()));
    appendPadded(out, body);
}

quint16 read16(const QByteArray &data, qsizetype at)
{
    return quint16(readNetworkOrder32(reinterpret_cast<const unsigned char *>(data.constData() + at)) >> 16);
}

struct Field {
    quint16 type;
    qsizetype offset; // of the field's header
    QByteArray body;
};

// The fields from offset on; nothing when they do not fill the bytes exactly.
std::optional<std::vector<Field>> fieldsOf(const QByteArray &data, qsizetype offset)
{
    std::vector<Field> fields;
    while (offset < data.size()) {
        if (offset + 4 > data.size())
            return std::nullopt;
        const quint16 length = read16(data, offset + 2);
        // A length of 0 would never advance the offset, and one below 4 would make the body size
        // negative.
        if (length < 4 || length % 4 != 0 || offset + length > data.size())
            return std::nullopt;
        // The body keeps its padding, since the field header does not say how long the unpadded
        // value was.
        fields.push_back({read16(data, offset), offset, data.mid(offset + 4, length - 4)});
        offset += length;
    }
    return fields;
}

// The first field of the type wins and later duplicates are ignored. The pointer is valid only as
// long as the vector.
const Field *find(const std::vector<Field> &fields, quint16 type)
{
    for (const Field &f : fields)
        if (f.type == type)
            return &f;
    return nullptr;
}

bool isNak(const QByteArray &datagram)
{
    // Stratum 0 with the code in the reference id, bytes 12 to 15. The caller has already refused
    // datagrams of 48 bytes or fewer.
    return datagram[1] == '\0' && datagram.mid(12, 4) == QByteArray(kNtsNakCode);
}

// Opens the authenticator's body: nonce length, ciphertext length, both padded.
std::optional<QByteArray> openAuthenticator(const QByteArray &datagram, const Field &auth, const QByteArray &key)
{
    const QByteArray &b = auth.body;
    if (b.size() < 4)
        return std::nullopt;
    const quint16 nonceLength = read16(b, 0);
    const quint16 cipherLength = read16(b, 2);
    // The lengths are unpadded, but the space they take is padded: nonce 16 and ciphertext 30 need
    // 4 + 16 + 32 = 52 bytes. A longer body is accepted.
    if (nonceLength < kNtsNonceSize || 4 + padded(nonceLength) + padded(cipherLength) > b.size())
        return std::nullopt;
    return platform::aesSivOpen(key, b.mid(4, nonceLength), datagram.left(auth.offset),
                                b.mid(4 + padded(nonceLength), cipherLength));
}

} // namespace

QByteArray buildNtsRequest(const NtsRequestParts &parts, const QByteArray &c2sKey)
{
    QByteArray packet = buildSntpRequest(parts.transmit);
    // Replaces the version 3 first byte that buildSntpRequest wrote.
    packet[0] = char(0x23); // LI 0, version 4 (extension fields), mode 3
    appendField(packet, kEfUniqueIdentifier, parts.uniqueId);
    appendField(packet, kEfCookie, parts.cookie);
    // Each placeholder is as long as the cookie and is added before sealing, so the authenticator
    // covers it too.
    for (int i = 0; i < parts.placeholders; ++i)
        appendField(packet, kEfCookiePlaceholder, QByteArray(parts.cookie.size(), '\0'));
    // Nothing is encrypted: the plaintext is empty and the whole packet so far is associated data.
    // A field appended before this call is covered, one appended later is not.
    const platform::Result<QByteArray> sealed = platform::aesSivSeal(c2sKey, parts.nonce, packet, QByteArray());
    if (!sealed)
        return QByteArray();
    QByteArray body;
    append16(body, parts.nonce.size());
    append16(body, sealed->size());
    appendPadded(body, parts.nonce);
    appendPadded(body, *sealed);
    appendField(packet, kEfAuthenticator, body);
    return packet;
}

NtsReplyCheck checkNtsReply(const QByteArray &datagram, const QByteArray &uniqueId, const QByteArray &s2cKey)
{
    NtsReplyCheck check;
    // A bare 48-byte header is a plain SNTP reply without any fields, so equality is refused as
    // well.
    if (datagram.size() <= qsizetype(kSntpPacketSize)) {
        check.rejection = NtsRejection::Unauthenticated;
        return check;
    }
    const auto fields = fieldsOf(datagram, qsizetype(kSntpPacketSize));
    const Field *id = fields ? find(*fields, kEfUniqueIdentifier) : nullptr;
    const Field *auth = fields ? find(*fields, kEfAuthenticator) : nullptr;
    // The order decides the reason: an authenticator without an identifier is a mismatch, and a
    // NAK counts only when it echoes our identifier.
    if (!fields)
        check.rejection = NtsRejection::Malformed;
    else if (!id && !auth)
        check.rejection = NtsRejection::Unauthenticated;
    else if (!id || id->body != uniqueId)
        check.rejection = NtsRejection::UniqueIdMismatch;
    else if (!auth)
        check.rejection = isNak(datagram) ? NtsRejection::Nak : NtsRejection::Unauthenticated;
    // Past this return, fields, id and auth are all set, because each missing one has led to a
    // rejection above.
    if (check.rejection != NtsRejection::None)
        return check;
    // The identifier must be under the seal too: a field moved behind the authenticator is not.
    if (id->offset > auth->offset) {
        check.rejection = NtsRejection::Unauthenticated;
        return check;
    }
    const std::optional<QByteArray> plain = openAuthenticator(datagram, *auth, s2cKey);
    // An empty plaintext is valid and yields no fields, so the reply passes without new cookies.
    const auto sealed = plain ? fieldsOf(*plain, 0) : std::nullopt;
    if (!plain || !sealed) {
        check.rejection = plain ? NtsRejection::Malformed : NtsRejection::AuthenticatorFailed;
        return check;
    }
    // Cookie fields sent in the clear are ignored, as only the decrypted fields are searched.
    for (const Field &f : *sealed)
        if (f.type == kEfCookie && !f.body.isEmpty())
            check.cookies.push_back(f.body);
    return check;
}

QString describe(NtsRejection rejection)
{
    switch (rejection) {
    case NtsRejection::None:
        return QStringLiteral("authenticated reply");
    case NtsRejection::Malformed:
        return QStringLiteral("NTS extension fields are malformed");
    case NtsRejection::UniqueIdMismatch:
        return QStringLiteral("reply does not answer our request (NTS unique identifier differs)");
    case NtsRejection::Unauthenticated:
        return QStringLiteral("reply is not authenticated (no NTS authenticator)");
    case NtsRejection::Nak:
        return QStringLiteral("server refused our NTS cookie (NTS NAK)");
    case NtsRejection::AuthenticatorFailed:
        return QStringLiteral("NTS authenticator does not verify");
    }
    return QString();
}

} // namespace quorvel::sync
