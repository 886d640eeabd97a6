#include "platform/net/TlsClient.h"

#include <gnutls/gnutls.h>
#include <gnutls/x509.h>

#include <arpa/inet.h>

namespace quorvel::platform {

struct TlsStream::Session {
    FileDescriptor fd; // declared first, closed last
    gnutls_certificate_credentials_t credentials = nullptr;
    gnutls_session_t tls = nullptr;
    QByteArray host; // GnuTLS keeps a pointer to the name it verifies

    Session() = default;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
    ~Session()
    {
        if (tls)
            gnutls_deinit(tls);
        if (credentials)
            gnutls_certificate_free_credentials(credentials);
    }
};

namespace {

QString gnutlsText(int rc) { return QString::fromUtf8(gnutls_strerror(rc)); }

TlsStatus tlsFailure(TlsError code, const QString &message) { return TlsStatus{code, message}; }

bool isAddressLiteral(const QByteArray &host)
{
    unsigned char buffer[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, host.constData(), buffer) == 1 || ::inet_pton(AF_INET6, host.constData(), buffer) == 1;
}

// Why the chain or the name did not verify, in GnuTLS's words.
QString verificationText(gnutls_session_t tls)
{
    gnutls_datum_t text{};
    const unsigned status = gnutls_session_get_verify_cert_status(tls);
    if (gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509, &text, 0) < 0)
        return QStringLiteral("the certificate did not verify");
    const QString message = QString::fromUtf8(reinterpret_cast<const char *>(text.data), int(text.size));
    gnutls_free(text.data);
    return message;
}

// Waits for the direction GnuTLS was blocked in.
TlsStatus waitForSession(gnutls_session_t tls, int fd, SteadyDeadline deadline)
{
    const WaitStatus w = waitForFd(fd, gnutls_record_get_direction(tls) == 1, deadline);
    if (w.ok())
        return {};
    return tlsFailure(w.code == WaitResult::Timeout ? TlsError::Handshake : TlsError::Io, w.message);
}

TlsStatus configure(TlsStream::Session &s, const TlsRequest &request)
{
    if (int rc = gnutls_certificate_allocate_credentials(&s.credentials); rc < 0)
        return tlsFailure(TlsError::Handshake, gnutlsText(rc));
    // A machine without a trust store still trusts an extra authority given; without either
    // every chain fails below, which is the answer.
    gnutls_certificate_set_x509_system_trust(s.credentials);
    if (!request.extraAuthority.isEmpty()) {
        const QByteArray path = request.extraAuthority.toLocal8Bit();
        if (gnutls_certificate_set_x509_trust_file(s.credentials, path.constData(), GNUTLS_X509_FMT_PEM) <= 0)
            return tlsFailure(TlsError::Certificate,
                              QStringLiteral("cannot read a certificate authority from %1").arg(request.extraAuthority));
    }
    if (int rc = gnutls_init(&s.tls, GNUTLS_CLIENT | GNUTLS_NONBLOCK); rc < 0)
        return tlsFailure(TlsError::Handshake, gnutlsText(rc));
    s.host = request.host.toUtf8();
    const QByteArray &host = s.host;
    if (!isAddressLiteral(host))
        gnutls_server_name_set(s.tls, GNUTLS_NAME_DNS, host.constData(), size_t(host.size()));
    gnutls_datum_t alpn{reinterpret_cast<unsigned char *>(const_cast<char *>(request.alpn.constData())),
                        unsigned(request.alpn.size())};
    int rc = gnutls_priority_set_direct(s.tls, "NORMAL:-VERS-ALL:+VERS-TLS1.3", nullptr);
    if (rc >= 0)
        rc = gnutls_credentials_set(s.tls, GNUTLS_CRD_CERTIFICATE, s.credentials);
    if (rc >= 0)
        rc = gnutls_alpn_set_protocols(s.tls, &alpn, 1, GNUTLS_ALPN_MANDATORY);
    if (rc < 0)
        return tlsFailure(TlsError::Handshake, gnutlsText(rc));
    // The chain against the trust store and the name, checked inside the handshake.
    gnutls_session_set_verify_cert(s.tls, host.constData(), 0);
    gnutls_transport_set_int(s.tls, s.fd.get());
    return {};
}

TlsStatus handshake(TlsStream::Session &s, const TlsRequest &request, SteadyDeadline deadline)
{
    for (;;) {
        const int rc = gnutls_handshake(s.tls);
        if (rc == GNUTLS_E_SUCCESS)
            break;
        if (rc == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR)
            return tlsFailure(TlsError::Certificate, QStringLiteral("certificate of %1 refused: %2")
                                                         .arg(request.host, verificationText(s.tls)));
        if (rc == GNUTLS_E_AGAIN || rc == GNUTLS_E_INTERRUPTED) {
            if (TlsStatus w = waitForSession(s.tls, s.fd.get(), deadline); !w.ok())
                return tlsFailure(TlsError::Handshake, QStringLiteral("TLS handshake with %1: %2").arg(request.host, w.message));
            continue;
        }
        if (gnutls_error_is_fatal(rc))
            return tlsFailure(rc == GNUTLS_E_NO_APPLICATION_PROTOCOL ? TlsError::Alpn : TlsError::Handshake,
                              QStringLiteral("TLS handshake with %1: %2").arg(request.host, gnutlsText(rc)));
    }
    gnutls_datum_t chosen{};
    if (gnutls_alpn_get_selected_protocol(s.tls, &chosen) < 0
        || QByteArray(reinterpret_cast<const char *>(chosen.data), int(chosen.size)) != request.alpn)
        return tlsFailure(TlsError::Alpn, QStringLiteral("%1 did not choose the protocol %2")
                                              .arg(request.host, QString::fromLatin1(request.alpn)));
    return {};
}

} // namespace

TlsStream::TlsStream(std::unique_ptr<Session> session, SocketAddress peer)
    : m_session(std::move(session)), m_peer(peer)
{
}

TlsStream::~TlsStream() = default;

Result<std::unique_ptr<TlsStream>, TlsStatus> TlsStream::connect(const TlsRequest &request)
{
    const SteadyDeadline deadline = std::chrono::steady_clock::now() + request.timeout;
    const auto addresses = resolve(request.host, request.port, SocketKind::Stream);
    if (!addresses)
        return tlsFailure(TlsError::Connect, addresses.status().message);
    Result<TcpSocket> socket = connectTcpSocket(*addresses, deadline);
    if (!socket)
        return tlsFailure(TlsError::Connect, socket.status().message);
    auto session = std::make_unique<Session>();
    session->fd = std::move(socket->fd);
    if (TlsStatus s = configure(*session, request); !s.ok())
        return s;
    if (TlsStatus s = handshake(*session, request, deadline); !s.ok())
        return s;
    return std::unique_ptr<TlsStream>(new TlsStream(std::move(session), socket->peer));
}

TlsStatus TlsStream::writeAll(const QByteArray &data, SteadyDeadline deadline)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t rc = gnutls_record_send(m_session->tls, data.constData() + sent, size_t(data.size() - sent));
        if (rc > 0) {
            sent += rc;
            continue;
        }
        if (rc != GNUTLS_E_AGAIN && rc != GNUTLS_E_INTERRUPTED)
            return tlsFailure(TlsError::Io, QStringLiteral("TLS write: %1").arg(gnutlsText(int(rc))));
        if (TlsStatus w = waitForSession(m_session->tls, m_session->fd.get(), deadline); !w.ok())
            return tlsFailure(TlsError::Io, QStringLiteral("TLS write: %1").arg(w.message));
    }
    return {};
}

Result<size_t, TlsStatus> TlsStream::read(char *buffer, size_t max, SteadyDeadline deadline)
{
    for (;;) {
        const ssize_t rc = gnutls_record_recv(m_session->tls, buffer, max);
        if (rc >= 0)
            return size_t(rc);
        if (rc != GNUTLS_E_AGAIN && rc != GNUTLS_E_INTERRUPTED)
            return tlsFailure(TlsError::Io, QStringLiteral("TLS read: %1").arg(gnutlsText(int(rc))));
        if (TlsStatus w = waitForSession(m_session->tls, m_session->fd.get(), deadline); !w.ok())
            return tlsFailure(TlsError::Io, QStringLiteral("TLS read: %1").arg(w.message));
    }
}

Result<QByteArray, TlsStatus> TlsStream::exportKeys(const QByteArray &label, const QByteArray &context, int length) const
{
    QByteArray keys(length, '\0');
    const int rc = gnutls_prf_rfc5705(m_session->tls, size_t(label.size()), label.constData(), size_t(context.size()),
                                      context.constData(), size_t(length), keys.data());
    if (rc < 0)
        return tlsFailure(TlsError::Io, QStringLiteral("TLS key export: %1").arg(gnutlsText(rc)));
    return keys;
}

} // namespace quorvel::platform
