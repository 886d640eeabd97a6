// NTS key establishment records (RFC 8915, section 4): the request we send, the checks of the
// server's response, and the context of the keys exported from the TLS session.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace quorvel::sync {

inline constexpr char kNtsAlpn[] = "ntske/1";
inline constexpr char kNtsExporterLabel[] = "EXPORTER-network-time-security";
inline constexpr quint16 kNtsNextProtocolNtpV4 = 0;
inline constexpr quint16 kNtsAeadAesSivCmac256 = 15;
// Cookies kept per server; the server's own limit in a response too.
inline constexpr int kNtsMaxCookies = 8;
// A response longer than this is no key establishment of ours.
inline constexpr int kNtsMaxResponseSize = 65536;

// Next protocol NTPv4, AEAD_AES_SIV_CMAC_256, end of message; every record critical.
QByteArray buildNtsKeRequest();

enum class NtsKeRejection {
    None,
    Incomplete,       // no end-of-message record yet: more bytes are needed
    Malformed,        // a record cut short, repeated or of the wrong size
    ServerError,      // the server sent an error record
    NextProtocol,     // not exactly NTPv4
    Aead,             // not exactly AEAD_AES_SIV_CMAC_256
    UnknownCritical,  // a critical record we do not know
    NoCookies,
};

struct NtsKeResponse {
    std::vector<QByteArray> cookies; // at most kNtsMaxCookies; further ones are dropped
    QString ntpServer;               // empty: the key-establishment server's address
    std::optional<quint16> ntpPort;  // nothing: 123
};

struct NtsKeCheck {
    NtsKeRejection rejection = NtsKeRejection::None;
    NtsKeResponse response;
    int errorCode = 0; // for ServerError
};

NtsKeCheck checkNtsKeResponse(const QByteArray &data);

// Next protocol, AEAD and direction (0 client to server, 1 server to client).
QByteArray ntsExporterContext(bool serverToClient);

QString describe(NtsKeRejection rejection, int errorCode = 0);

} // namespace quorvel::sync
