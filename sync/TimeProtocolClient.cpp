// RFC 868 client: connect (directly or through a SOCKS proxy), read the four bytes, close.
#include "sync/Eras.h"
#include "sync/ServerAddress.h"
#include "sync/TimeQuery.h"
#include "sync/TimeReply.h"

#include <algorithm>

namespace quorvel::sync {

namespace {

using platform::StreamConnection;

// Our clocks when the fourth byte arrived.
struct Completion {
    UtcInstant clock;
    std::chrono::steady_clock::time_point steady;
};

struct Reply {
    QByteArray bytes;
    std::optional<Completion> completed;
};

// A server that keeps the connection open after its four bytes is given this much longer
// to close it (or to send a fifth byte, which makes the reply wrong).
constexpr std::chrono::milliseconds kAfterFourthByte{250};

// Reads until the server closes; more than four bytes end the read at once.
std::optional<QueryFailure> readReply(StreamConnection &stream, Reply *reply)
{
    auto deadline = std::chrono::steady_clock::now() + kTimeReadTimeout;
    char buffer[8];
    for (;;) {
        const auto got = stream.read(buffer, sizeof buffer, deadline);
        if (!got) {
            if (got.status().code == platform::WaitResult::Error)
                return QueryFailure{FailureKind::Network, got.status().message};
            // A server that sent its four bytes but keeps the connection open still answered.
            if (reply->bytes.size() == 4)
                return std::nullopt;
            return QueryFailure{
                FailureKind::Timeout,
                QStringLiteral("%1 bytes within %2 ms").arg(reply->bytes.size()).arg(kTimeReadTimeout.count())};
        }
        if (*got == 0) // closed by the server
            return std::nullopt;
        reply->bytes.append(buffer, qsizetype(*got));
        if (reply->bytes.size() >= 4 && !reply->completed) {
            reply->completed = Completion{platform::utcNow(), std::chrono::steady_clock::now()};
            deadline = std::min(deadline, reply->completed->steady + kAfterFourthByte);
        }
        if (reply->bytes.size() > 4)
            return std::nullopt;
    }
}

using Connection = platform::Result<std::unique_ptr<StreamConnection>, QueryFailure>;

// The stream, or its failure as a failure of the given kind.
Connection classified(FailureKind kind, platform::StreamResult stream)
{
    if (!stream)
        return QueryFailure{kind, stream.status().message};
    return std::move(stream).value();
}

Connection open(const ServerEndpoint &server, const std::optional<platform::SocksProxy> &proxy)
{
    if (proxy)
        return classified(FailureKind::Proxy,
                          platform::connectThroughSocks(*proxy, server.host, server.port, kTimeConnectTimeout));
    const auto addresses = platform::resolve(server.host, server.port, platform::SocketKind::Stream);
    if (!addresses)
        return QueryFailure{FailureKind::Resolve, addresses.status().message};
    return classified(FailureKind::Network, platform::connectTcp(*addresses, kTimeConnectTimeout));
}

} // namespace

QueryResult queryTimeProtocol(const QString &address, const std::optional<platform::SocksProxy> &proxy)
{
    const auto endpoint = parseServerAddress(address, kTimePort);
    if (!endpoint)
        return QueryFailure{FailureKind::BadAddress, QStringLiteral("invalid server address \"%1\"").arg(address)};
    const Connection stream = open(*endpoint, proxy);
    if (!stream)
        return stream.status();
    const auto connected = std::chrono::steady_clock::now();
    Reply reply;
    if (auto readFailure = readReply(**stream, &reply))
        return *readFailure;
    const TimeReplyCheck check = checkTimeReply(reply.bytes.constData(), std::size_t(reply.bytes.size()));
    if (check.rejection == TimeReplyRejection::WrongLength)
        return QueryFailure{FailureKind::WrongLength,
                            reply.bytes.size() > 4 ? QStringLiteral("reply longer than 4 bytes")
                                                   : QStringLiteral("reply of %1 bytes, not 4").arg(reply.bytes.size())};
    if (check.rejection == TimeReplyRejection::ZeroCount)
        return QueryFailure{FailureKind::ZeroTime, QStringLiteral("server sent 0: it has no time")};
    // Exactly four bytes came, so the fourth one was seen.
    const Completion &done = *reply.completed;
    // Half the delay from connecting to the reply, in whole seconds: the count has no finer unit.
    const auto delay = std::chrono::duration_cast<std::chrono::nanoseconds>(done.steady - connected);
    const auto halfDelay = std::chrono::duration_cast<std::chrono::seconds>(delay / 2);
    const UtcInstant server = secondsSince1900Near(check.seconds, done.clock) + halfDelay;
    return TimeSample{server, done.clock, delay, std::nullopt, false, {}};
}

} // namespace quorvel::sync
