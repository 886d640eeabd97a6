// Asking one time server for the time: the interface the synchronisation engine uses.
#pragma once

#include "platform/net/Network.h"
#include "platform/net/SocksTunnel.h"

#include <QString>

#include <chrono>
#include <optional>

namespace quorvel::sync {

using core::UtcInstant;

enum class TimeProtocol {
    Sntp, // UDP, port 123 unless the address names one
    Time, // RFC 868 over TCP, port 37 unless the address names one; may go through a proxy
    Nts,  // NTPv4 with Network Time Security: "nts://host[:port]" names the key establishment
};

struct TimeQuery {
    TimeProtocol protocol = TimeProtocol::Sntp;
    QString address; // "host", "host:port", "[v6]:port" or a bare IPv6 address
    std::optional<platform::SocksProxy> proxy; // the Time protocol only; SNTP never uses one
};

// The server's time as an instant in UTC, and the reading of our clock at that same moment.
struct TimeSample {
    UtcInstant server;
    UtcInstant local;
    // SNTP: (T4 - T1) - (T3 - T2); the Time protocol: from the connection to the fourth byte.
    std::chrono::nanoseconds roundTripDelay{};
    std::optional<int> stratum; // SNTP only: the Time protocol tells none
    bool authenticated = false; // NTS: the reply's authenticator verified
    // NTS: what the key establishment made for this query brought; empty when the query
    // used a cookie kept from an earlier one.
    QString keyEstablishment;
    std::chrono::nanoseconds offset() const { return server - local; }
};

enum class FailureKind {
    None, // no failure: every status code's zero value
    BadAddress,
    Resolve,
    Network, // socket error, refused connection, unreachable
    Proxy,   // the proxy refused or failed the tunnel
    Timeout, // no answer within the protocol's time-out
    // Replies that were refused, by the check that refused them:
    ForeignSender, // a datagram from an address or port other than the one asked
    ShortReply,
    OriginateMismatch,
    BadVersion,
    NotServerMode,
    KissOfDeath,
    Unsynchronised,
    BadStratum,
    ZeroTimestamp,
    RootDistance,
    ReceiveAfterTransmit,
    NegativeDelay,
    WrongLength,
    ZeroTime,
    // NTS: the key establishment failed (TLS, certificate, records), or the reply's NTS checks:
    NtsKeyEstablishment,
    NtsCertificate,
    NtsMalformed,
    NtsUniqueIdMismatch,
    NtsUnauthenticated,
    NtsNak,
    NtsAuthenticatorFailed,
};

// Why there is no sample; the message is English, for logs and diagnostics.
struct QueryFailure : platform::Status<FailureKind> {
    QueryFailure(FailureKind code, QString message, QString kissCode = {})
        : Status{code, std::move(message)}, kissCode(std::move(kissCode))
    {
    }
    QString kissCode; // the server's code for KissOfDeath
};

using QueryResult = platform::Result<TimeSample, QueryFailure>;

// Protocol time-outs: SNTP waits 3000 ms for its reply; the Time protocol 2500 ms for the
// connection (and proxy handshake) and 2500 ms for the reply.
inline constexpr std::chrono::milliseconds kSntpReceiveTimeout{3000};
inline constexpr std::chrono::milliseconds kTimeConnectTimeout{2500};
inline constexpr std::chrono::milliseconds kTimeReadTimeout{2500};
// NTS: the TLS connection, handshake and records of the key establishment together; the
// NTP exchange that follows waits as SNTP does.
inline constexpr std::chrono::milliseconds kNtsKeyEstablishmentTimeout{3000};

// Blocks for at most the protocol's time-outs; safe to call from any thread.
QueryResult queryTimeServer(const TimeQuery &query);

QueryResult querySntp(const QString &address);
// extraAuthority: a PEM file of certificate authorities trusted beside the system's, or empty.
QueryResult queryNts(const QString &address, const QString &extraAuthority);
QueryResult queryTimeProtocol(const QString &address, const std::optional<platform::SocksProxy> &proxy);

} // namespace quorvel::sync
