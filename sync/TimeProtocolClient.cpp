// RFC 868 client: connect (directly or through a SOCKS proxy), read the four bytes, close.
#include "sync/Eras.h"
#include "sync/ServerAddress.h"
#include "sync/TimeQuery.h"
#include "sync/TimeReply.h"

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

// Reads until the server closes; more than four bytes end the read at once.
std::optional<QueryFailure> readReply(StreamConnection &stream, Reply *reply)
{
    const auto deadline = std::chrono::steady_clock::now() + kTimeReadTimeout;
    char buffer[8];
    for (;;) {
        size_t n = 0;
        QString error;
        const auto status = stream.read(buffer, sizeof buffer, &n, deadline, &error);
        switch (status) {
        case StreamConnection::Status::Data:
            reply->bytes.append(buffer, qsizetype(n));
            if (reply->bytes.size() >= 4 && !reply->completed)
                reply->completed = Completion{platform::utcNow(), std::chrono::steady_clock::now()};
            if (reply->bytes.size() > 4)
                return std::nullopt;
            continue;
        case StreamConnection::Status::Closed:
            return std::nullopt;
        case StreamConnection::Status::Timeout:
            // A server that sent its four bytes but keeps the connection open still answered.
            if (reply->bytes.size() == 4)
                return std::nullopt;
            return QueryFailure{
                FailureKind::Timeout,
                QStringLiteral("%1 bytes within %2 ms").arg(reply->bytes.size()).arg(kTimeReadTimeout.count()),
                {}};
        case StreamConnection::Status::Error:
            break;
        }
        return QueryFailure{FailureKind::Network, error, {}};
    }
}

std::unique_ptr<StreamConnection> open(const ServerEndpoint &server, const std::optional<platform::SocksProxy> &proxy,
                                       QueryFailure *failure)
{
    std::unique_ptr<StreamConnection> stream;
    if (proxy) {
        stream = platform::connectThroughSocks(*proxy, server.host, server.port, kTimeConnectTimeout, &failure->detail);
        failure->kind = FailureKind::Proxy;
    } else {
        const auto addresses =
            platform::resolve(server.host, server.port, platform::SocketKind::Stream, &failure->detail);
        failure->kind = addresses.empty() ? FailureKind::Resolve : FailureKind::Network;
        if (!addresses.empty())
            stream = platform::connectTcp(addresses, kTimeConnectTimeout, &failure->detail);
    }
    return stream;
}

} // namespace

QueryResult queryTimeProtocol(const QString &address, const std::optional<platform::SocksProxy> &proxy)
{
    const auto endpoint = parseServerAddress(address, kTimePort);
    if (!endpoint)
        return QueryFailure{FailureKind::BadAddress, QStringLiteral("invalid server address \"%1\"").arg(address), {}};
    QueryFailure failure;
    const std::unique_ptr<StreamConnection> stream = open(*endpoint, proxy, &failure);
    if (!stream)
        return failure;
    const auto connected = std::chrono::steady_clock::now();
    Reply reply;
    if (auto readFailure = readReply(*stream, &reply))
        return *readFailure;
    const TimeReplyCheck check = checkTimeReply(reply.bytes.constData(), std::size_t(reply.bytes.size()));
    if (check.rejection == TimeReplyRejection::WrongLength)
        return QueryFailure{FailureKind::WrongLength,
                            reply.bytes.size() > 4 ? QStringLiteral("reply longer than 4 bytes")
                                                   : QStringLiteral("reply of %1 bytes, not 4").arg(reply.bytes.size()),
                            {}};
    if (check.rejection == TimeReplyRejection::ZeroCount)
        return QueryFailure{FailureKind::ZeroTime, QStringLiteral("server sent 0: it has no time"), {}};
    // Exactly four bytes came, so the fourth one was seen.
    const Completion &done = *reply.completed;
    // Half the delay from connecting to the reply, in whole seconds: the count has no finer unit.
    const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(done.steady - connected);
    const auto halfDelay = std::chrono::seconds(delay.count() / 2 / 1000);
    const UtcInstant server = secondsSince1900Near(check.seconds, done.clock) + halfDelay;
    return TimeSample{server, done.clock};
}

} // namespace quorvel::sync
