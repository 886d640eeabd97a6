// The 48-byte SNTP request and the checks a reply must pass before it is believed.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace quorvel::sync {

inline constexpr std::size_t kSntpPacketSize = 48;

// Version 3, client mode (first byte 27); every field zero but the transmit timestamp.
QByteArray buildSntpRequest(std::uint64_t transmitTimestamp);

enum class SntpRejection {
    None,
    TooShort,          // fewer than 48 bytes
    OriginateMismatch, // not an answer to our request: forged, stale or misrouted
    NotServerMode,
    KissOfDeath,       // stratum 0 with a four-letter code: the server tells us to go away
    Unsynchronised,    // leap indicator 3
    BadStratum,        // stratum 0 without a code, or above 15
    ZeroTimestamp,     // receive or transmit timestamp zero
};

struct SntpReply {
    int leap = 0;
    int version = 0;
    int mode = 0;
    int stratum = 0;
    std::uint32_t referenceId = 0;
    std::uint64_t originate = 0;
    std::uint64_t receive = 0;
    std::uint64_t transmit = 0;
};

struct SntpCheck {
    SntpRejection rejection = SntpRejection::None;
    SntpReply reply;  // the fields read, as far as the reply was long enough
    QString kissCode; // for KissOfDeath: "RATE", "DENY", ...
};

// Checks a reply to the request whose transmit timestamp was sentTransmit. The originate
// test comes before any other, so nothing of a reply that is not ours is reported.
SntpCheck checkSntpReply(const char *data, std::size_t size, std::uint64_t sentTransmit);

// A short English reason for logs and diagnostics.
QString describe(SntpRejection rejection);

} // namespace quorvel::sync
