// Server addresses with an optional port: "host", "host:port", "[v6]:port", bare IPv6.
#pragma once

#include <QString>

#include <optional>

namespace quorvel::sync {

inline constexpr quint16 kSntpPort = 123;
inline constexpr quint16 kTimePort = 37;
inline constexpr quint16 kNtsKePort = 4460; // NTS key establishment (TLS)

struct ServerEndpoint {
    QString host;
    quint16 port = 0;
    bool operator==(const ServerEndpoint &) const = default;
};

// A port is taken only from "host:port" with exactly one colon or from "[v6]:port"; any other
// address with colons is a bare IPv6 address and gets defaultPort. Nothing for an empty host,
// a port that is not a decimal number from 1 to 65535, or an unclosed bracket.
std::optional<ServerEndpoint> parseServerAddress(const QString &text, quint16 defaultPort);

// "nts://" in any case, before an address of the form above: an NTS server of an SNTP list.
bool isNtsAddress(const QString &text);
// The key-establishment host and port (defaultPort unless given) of an NTS address.
std::optional<ServerEndpoint> parseNtsAddress(const QString &text, quint16 defaultPort);

} // namespace quorvel::sync
