// NTPv4 requests and replies with NTS extension fields (RFC 8915, section 5): the unique
// identifier, the cookie and its placeholders, and the authenticator that seals them.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace quorvel::sync {

inline constexpr quint16 kEfUniqueIdentifier = 0x0104;
inline constexpr quint16 kEfCookie = 0x0204;
inline constexpr quint16 kEfCookiePlaceholder = 0x0304;
inline constexpr quint16 kEfAuthenticator = 0x0404;
inline constexpr int kNtsUniqueIdSize = 32;
inline constexpr int kNtsNonceSize = 16; // ours, and the least a reply may use

struct NtsRequestParts {
    std::uint64_t transmit = 0;
    QByteArray uniqueId;  // kNtsUniqueIdSize unpredictable bytes
    QByteArray cookie;    // used once
    int placeholders = 0; // one new cookie back for each, on top of the one for the cookie
    QByteArray nonce;     // kNtsNonceSize bytes
};

// The 48-byte NTPv4 client header and the fields, sealed with the client-to-server key; an
// empty array when the key is unusable.
QByteArray buildNtsRequest(const NtsRequestParts &parts, const QByteArray &c2sKey);

enum class NtsRejection {
    None,
    Malformed,          // extension fields that do not add up to the datagram
    UniqueIdMismatch,   // not the answer to our request
    Unauthenticated,    // no authenticator
    Nak,                // the server refused our cookie (kiss code "NTSN")
    AuthenticatorFailed,
};

struct NtsReplyCheck {
    NtsRejection rejection = NtsRejection::None;
    std::vector<QByteArray> cookies; // the new cookies from the encrypted fields
};

// The NTS checks of a reply, before the SNTP checks of its header: the unique identifier,
// then the authenticator over everything before it with the server-to-client key.
NtsReplyCheck checkNtsReply(const QByteArray &datagram, const QByteArray &uniqueId, const QByteArray &s2cKey);

QString describe(NtsRejection rejection);

} // namespace quorvel::sync
