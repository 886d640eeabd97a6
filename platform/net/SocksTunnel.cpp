#include "platform/net/SocksTunnel.h"

#include "platform/net/CurlSupport.h"

namespace quorvel::platform {

namespace {

using curl::bracketed;
using curl::isPlainHost;
using CurlHandle = curl::Handle;
using CurlUrl = curl::Url;

long curlProxyType(SocksVersion v)
{
    switch (v) {
    case SocksVersion::Socks4:
        return CURLPROXY_SOCKS4;
    case SocksVersion::Socks4A:
        return CURLPROXY_SOCKS4A;
    case SocksVersion::Socks5:
        break;
    }
    return CURLPROXY_SOCKS5_HOSTNAME;
}

// libcurl before 8.8 percent-decodes the separate proxy user name and password options as
// if they came from a URL, so "%40" in a password would reach the proxy as "@". Encoding
// them first makes every byte arrive as typed.
QByteArray credentialForCurl(const QString &text)
{
    const QByteArray raw = text.toUtf8();
    const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
    if (info && info->version_num >= 0x080800)
        return raw;
    return raw.toPercentEncoding();
}

class CurlStream final : public StreamConnection {
public:
    CurlStream(CurlUrl url, CurlHandle curl, curl_socket_t socket)
        : m_url(std::move(url)), m_curl(std::move(curl)), m_socket(socket)
    {
    }

    Result<size_t, WaitStatus> read(char *buffer, size_t max, SteadyDeadline deadline) override
    {
        for (;;) {
            size_t got = 0;
            const CURLcode rc = curl_easy_recv(m_curl.get(), buffer, max, &got);
            if (rc == CURLE_OK)
                return got;
            if (rc != CURLE_AGAIN)
                return WaitStatus{WaitResult::Error,
                                  QStringLiteral("read through proxy: %1").arg(QString::fromUtf8(curl_easy_strerror(rc)))};
            if (WaitStatus w = waitForFd(int(m_socket), false, deadline); !w.ok())
                return w;
        }
    }

private:
    CurlUrl m_url; // declared first: the transfer handle that points at it goes first
    CurlHandle m_curl;
    curl_socket_t m_socket;
};

} // namespace

StreamResult connectThroughSocks(const SocksProxy &proxy, const QString &host, quint16 port,
                                 std::chrono::milliseconds timeout)
{
    if (!isPlainHost(proxy.host))
        return Status<>::failure(QStringLiteral("invalid proxy host \"%1\"").arg(proxy.host));
    if (!isPlainHost(host))
        return Status<>::failure(QStringLiteral("invalid server host \"%1\"").arg(host));
    if (proxy.authenticate && proxy.version == SocksVersion::Socks5 && !proxy.passwordProblem.isEmpty())
        return Status<>::failure(QStringLiteral("not connected to proxy %1:%2, its password cannot be used: %3")
                                     .arg(proxy.host)
                                     .arg(proxy.port)
                                     .arg(proxy.passwordProblem));
    curl::initOnce();
    CurlHandle curl(curl_easy_init());
    CurlUrl url(curl_url());
    if (!curl || !url)
        return Status<>::failure(QStringLiteral("cannot start libcurl"));
    // The target is built part by part, so no text of ours is ever parsed as a URL.
    const QByteArray hostPart = bracketed(host);
    const QByteArray portPart = QByteArray::number(port);
    if (curl_url_set(url.get(), CURLUPART_SCHEME, "http", 0) != CURLUE_OK
        || curl_url_set(url.get(), CURLUPART_HOST, hostPart.constData(), 0) != CURLUE_OK
        || curl_url_set(url.get(), CURLUPART_PORT, portPart.constData(), 0) != CURLUE_OK) {
        return Status<>::failure(QStringLiteral("invalid server address %1:%2").arg(host).arg(port));
    }
    char curlError[CURL_ERROR_SIZE] = {};
    CURL *c = curl.get();
    const QByteArray proxyHost = bracketed(proxy.host);
    const QByteArray user = credentialForCurl(proxy.username);
    const QByteArray password = credentialForCurl(proxy.password);
    curl_easy_setopt(c, CURLOPT_CURLU, url.get());
    curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curlError);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(timeout.count()));
    curl_easy_setopt(c, CURLOPT_PROXY, proxyHost.constData());
    // The proxy is the user's choice for this connection: no_proxy/NO_PROXY in the
    // environment must not send it around the proxy.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "");
    curl_easy_setopt(c, CURLOPT_PROXYPORT, long(proxy.port));
    curl_easy_setopt(c, CURLOPT_PROXYTYPE, curlProxyType(proxy.version));
    // Credentials go in options of their own: in a URL, ":", "@" or "/" in them would redirect it.
    if (proxy.authenticate) {
        curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, user.constData());
        if (proxy.version == SocksVersion::Socks5) {
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, password.constData());
            curl_easy_setopt(c, CURLOPT_SOCKS5_AUTH, long(CURLAUTH_BASIC));
        }
    } else {
        curl_easy_setopt(c, CURLOPT_SOCKS5_AUTH, long(CURLAUTH_NONE));
    }
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK)
        return Status<>::failure(QStringLiteral("through proxy %1:%2: %3")
                                     .arg(proxy.host)
                                     .arg(proxy.port)
                                     .arg(curl::errorText(rc, curlError)));
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK || socket == CURL_SOCKET_BAD)
        return Status<>::failure(QStringLiteral("through proxy: no connected socket"));
    return std::make_unique<CurlStream>(std::move(url), std::move(curl), socket);
}

} // namespace quorvel::platform
