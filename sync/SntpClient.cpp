// SNTP client: one request, the first authentic reply within the time-out wins.
#include "sync/Eras.h"
#include "sync/ServerAddress.h"
#include "sync/SntpExchange.h"
#include "sync/SntpPacket.h"

#include <random>

namespace quorvel::sync {

namespace {

using platform::Datagram;
using platform::SocketAddress;

// awaitReply calls this only for a real rejection, so None sharing the last return with
// ZeroTimestamp is never seen there.
FailureKind failureOf(SntpRejection r)
{
    switch (r) {
    case SntpRejection::TooShort:
        return FailureKind::ShortReply;
    case SntpRejection::OriginateMismatch:
        return FailureKind::OriginateMismatch;
    case SntpRejection::BadVersion:
        return FailureKind::BadVersion;
    case SntpRejection::NotServerMode:
        return FailureKind::NotServerMode;
    case SntpRejection::KissOfDeath:
        return FailureKind::KissOfDeath;
    case SntpRejection::Unsynchronised:
        return FailureKind::Unsynchronised;
    case SntpRejection::BadStratum:
        return FailureKind::BadStratum;
    case SntpRejection::RootDistance:
        return FailureKind::RootDistance;
    case SntpRejection::ReceiveAfterTransmit:
        return FailureKind::ReceiveAfterTransmit;
    case SntpRejection::NegativeDelay:
        return FailureKind::NegativeDelay;
    case SntpRejection::ZeroTimestamp:
    case SntpRejection::None:
        break;
    }
    return FailureKind::ZeroTimestamp;
}

// Our transmit timestamp carries its seconds and random fraction bits, so that a reply can
// only match it if its sender saw our request; the true send time stays with us.
std::uint64_t unguessableTransmit(UtcInstant sendTime)
{
    std::random_device random;
    // Keeps the upper 32 bits, the whole seconds, and fills the lower 32 with random bits. The
    // value sent can therefore be off by up to a second, which is why it must not serve as T1.
    return (toNtpTimestamp(sendTime) & 0xffffffff00000000ULL) | std::uint32_t(random());
}

// Offset ((T2 - T1) + (T3 - T4)) / 2, delay (T4 - T1) - (T3 - T2).
TimeSample sampleOf(const SntpTimes &t, int stratum)
{
    // With T1 = 0, T2 = 110, T3 = 120 and T4 = 30 ms the offset is (110 + 90) / 2 = 100 ms and the
    // delay 30 - 10 = 20 ms. The sample's time is T4 + offset, the server's clock at arrival.
    const auto offset = ((t.t2 - t.t1) + (t.t3 - t.t4)) / 2;
    return TimeSample{t.t4 + offset, t.t4, (t.t4 - t.t1) - (t.t3 - t.t2), stratum, false, {}};
}

// Holds references to the server and the gate, so both must outlive the wait; exchangeSntp keeps
// them alive until awaitReply returns.
struct Exchange {
    const SocketAddress &server;
    std::uint64_t transmit;
    UtcInstant sendTime;
    const DatagramGate &gate;
};

// Waits for the reply; datagrams that cannot be ours (another sender, too short, another
// originate) are dropped and the wait goes on, so a forger cannot cut the query short.
QueryResult awaitReply(platform::UdpSocket &socket, const Exchange &ex)
{
    // Set once for the whole wait, so a stream of dropped datagrams cannot prolong it.
    const auto deadline = std::chrono::steady_clock::now() + kSntpReceiveTimeout;
    // The latest reason for dropping a datagram. It is reported in place of the plain time-out if
    // nothing better arrives.
    std::optional<QueryFailure> dropped;
    for (;;) {
        const platform::Result<Datagram, platform::WaitStatus> d = socket.receive(deadline);
        if (!d) {
            if (d.status().code == platform::WaitResult::Error)
                return QueryFailure{FailureKind::Network, d.status().message};
            if (dropped)
                return *dropped;
            return QueryFailure{FailureKind::Timeout, QStringLiteral("no reply from %1 within %2 ms")
                                                          .arg(ex.server.toString())
                                                          .arg(kSntpReceiveTimeout.count())};
        }
        // Compared before the gate or the SNTP checks see any byte of the datagram.
        if (!(d->from == ex.server)) {
            dropped = QueryFailure{FailureKind::ForeignSender, QStringLiteral("dropped a reply from %1, not from %2")
                                                                   .arg(d->from.toString(), ex.server.toString())};
            continue;
        }
        // Plain SNTP passes an empty gate, which must not be called.
        if (ex.gate) {
            if (std::optional<GateVerdict> verdict = ex.gate(d->data)) {
                if (verdict->final)
                    return verdict->failure;
                dropped = verdict->failure;
                continue;
            }
        }
        SntpCheck check = checkSntpReply(d->data.constData(), std::size_t(d->data.size()), ex.transmit);
        // Computed even for a refused reply, but used only once the packet checks have passed.
        const SntpTimes times = sntpTimesOf(check.reply, ex.sendTime, d->arrival);
        if (check.rejection == SntpRejection::None)
            check.rejection = checkSntpTimes(times);
        if (check.rejection == SntpRejection::None)
            return sampleOf(times, check.reply.stratum);
        QueryFailure failure{failureOf(check.rejection), describe(check.rejection), check.kissCode};
        if (check.rejection == SntpRejection::KissOfDeath)
            failure.message += QStringLiteral(" \"%1\"").arg(check.kissCode);
        // These two may come from somebody who never saw our request, so the wait goes on. Any
        // other rejection comes after the originate test matched, so it is taken as the server's
        // answer and ends the query.
        if (check.rejection != SntpRejection::TooShort && check.rejection != SntpRejection::OriginateMismatch)
            return failure;
        dropped = failure;
    }
}

} // namespace

QueryResult exchangeSntp(const std::vector<SocketAddress> &addresses, const RequestBuilder &build,
                         const DatagramGate &gate)
{
    // The first address that a datagram can be sent to is asked; others of the name are not.
    platform::Status<> failed;
    // Moves on only when opening the socket or sending fails. Once a request has gone out, that
    // address's result is final, even a time-out.
    for (const SocketAddress &server : addresses) {
        auto socket = platform::UdpSocket::open(server.family());
        if (!socket) {
            failed = socket.status();
            continue;
        }
        const std::uint64_t transmit = unguessableTransmit(platform::utcNow());
        // The builder needs the transmit value first, since an NTS request seals it with the rest
        // of the header.
        const QByteArray request = build(transmit);
        // Ends the query at once instead of trying the next address.
        if (request.isEmpty())
            return QueryFailure{FailureKind::Network, QStringLiteral("the request could not be made")};
        // Read after the request is built, so that time spent on building or sealing does not
        // count as network delay.
        const UtcInstant sendTime = platform::utcNow();
        if (failed = socket->sendTo(server, request); !failed)
            continue;
        return awaitReply(*socket, Exchange{server, transmit, sendTime, gate});
    }
    // Reports the failure of the last address tried.
    return QueryFailure{FailureKind::Network, failed.message};
}

QueryResult querySntp(const QString &address)
{
    const auto endpoint = parseServerAddress(address, kSntpPort);
    if (!endpoint)
        return QueryFailure{FailureKind::BadAddress, QStringLiteral("invalid server address \"%1\"").arg(address)};
    const auto addresses = platform::resolve(endpoint->host, endpoint->port, platform::SocketKind::Datagram);
    if (!addresses)
        return QueryFailure{FailureKind::Resolve, addresses.status().message};
    // Plain SNTP uses the version 3 packet as it is and no gate.
    return exchangeSntp(*addresses, buildSntpRequest, {});
}

} // namespace quorvel::sync
