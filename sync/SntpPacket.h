// The 48-byte SNTP request and the checks a reply must pass before it is believed.
#pragma once

#include "time/Time.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace quorvel::sync {

using core::UtcInstant;

inline constexpr std::size_t kSntpPacketSize = 48;

// chrony's default maxdistance: a server further than this from its reference (root delay / 2
// + root dispersion) cannot be trusted to within it.
inline constexpr std::chrono::seconds kSntpMaxRootDistance{3};

// Version 3, client mode (first byte 27); every field zero but the transmit timestamp.
QByteArray buildSntpRequest(std::uint64_t transmitTimestamp);

enum class SntpRejection {
    None,
    TooShort,          // fewer than 48 bytes
    OriginateMismatch, // not an answer to our request: forged, stale or misrouted
    BadVersion,        // not version 1 to 4
    NotServerMode,
    KissOfDeath,       // stratum 0 with a four-letter code: the server tells us to go away
    Unsynchronised,    // leap indicator 3
    BadStratum,        // stratum 0 without a code, or above 15
    ZeroTimestamp,     // receive or transmit timestamp zero
    RootDistance,      // root delay / 2 + root dispersion not under kSntpMaxRootDistance
    // Found by checkSntpTimes, against our own send and arrival times:
    ReceiveAfterTransmit, // the server says it sent its reply before it had our request
    NegativeDelay,        // the server held our request longer than the whole round trip
};

struct SntpReply {
    int leap = 0;
    int version = 0;
    int mode = 0;
    int stratum = 0;
    std::uint32_t rootDelay = 0;      // 16.16 seconds
    std::uint32_t rootDispersion = 0; // 16.16 seconds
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

// The four moments of an exchange: our send time T1, the server's receive and transmit times
// T2 and T3 (read in the era nearest T1), and the arrival T4.
struct SntpTimes {
    UtcInstant t1, t2, t3, t4;
};
SntpTimes sntpTimesOf(const SntpReply &reply, UtcInstant sent, UtcInstant arrived);

// Checks of a reply that passed checkSntpReply against our own times: T2 not after T3, and a
// round trip ((T4 - T1) - (T3 - T2)) that is not negative.
SntpRejection checkSntpTimes(const SntpTimes &times);

// A short English reason for logs and diagnostics.
QString describe(SntpRejection rejection);

} // namespace quorvel::sync
