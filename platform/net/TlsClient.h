// TLS 1.3 client streams (GnuTLS): the server's certificate is checked against the system's
// trust store and the name asked for, always; an extra authority may be added.
#pragma once

#include "platform/net/Network.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace quorvel::platform {

struct TlsRequest {
    QString host;            // the name the certificate must carry (also sent as SNI)
    quint16 port = 0;
    QByteArray alpn;         // the one application protocol offered; the server must choose it
    QString extraAuthority;  // a PEM file of certificate authorities trusted beside the system's
    std::chrono::milliseconds timeout{};  // for the connection and the handshake together
};

enum class TlsError {
    None,
    Connect,     // resolution or TCP
    Handshake,   // the handshake failed (protocol version, alert, time-out)
    Certificate, // the certificate chain or the name did not verify
    Alpn,        // the server did not choose the offered protocol
    Io,          // reading or writing after the handshake
};
using TlsStatus = Status<TlsError>;

class TlsStream {
public:
    // Connects and completes the handshake with every check, or says which failed.
    static Result<std::unique_ptr<TlsStream>, TlsStatus> connect(const TlsRequest &request);
    ~TlsStream();
    TlsStream(const TlsStream &) = delete;
    TlsStream &operator=(const TlsStream &) = delete;

    TlsStatus writeAll(const QByteArray &data, SteadyDeadline deadline);
    // At most max bytes; 0 when the peer closed the stream.
    Result<size_t, TlsStatus> read(char *buffer, size_t max, SteadyDeadline deadline);
    // Keying material exported from the session (RFC 5705).
    Result<QByteArray, TlsStatus> exportKeys(const QByteArray &label, const QByteArray &context, int length) const;
    // The address connected to.
    const SocketAddress &peer() const { return m_peer; }

    struct Session; // GnuTLS's state, opaque here

private:
    TlsStream(std::unique_ptr<Session> session, SocketAddress peer);
    std::unique_ptr<Session> m_session;
    SocketAddress m_peer;
};

} // namespace quorvel::platform
