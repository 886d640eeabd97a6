// TCP streams through a SOCKS 4, 4A or 5 proxy; libcurl does the proxy handshake.
#pragma once

#include "platform/net/Network.h"

namespace quorvel::platform {

enum class SocksVersion { Socks4, Socks4A, Socks5 };

struct SocksProxy {
    SocksVersion version = SocksVersion::Socks5;
    QString host;
    quint16 port = 1080;
    // User name and password are sent only when set; SOCKS 4 and 4A carry only the name.
    bool authenticate = false;
    QString username;
    QString password;
    // Why the stored password could not be opened, when it could not: a tunnel that would
    // send it is refused rather than opened with an empty one in its place.
    QString passwordProblem;
};

// Opens a stream to host:port through the proxy; the time-out covers the connection to the
// proxy and its handshake. Names are resolved by the proxy for 4A and 5, locally for 4.
StreamResult connectThroughSocks(const SocksProxy &proxy, const QString &host, quint16 port,
                                 std::chrono::milliseconds timeout);

} // namespace quorvel::platform
