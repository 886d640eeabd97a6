/*
 * Starts libcurl once, checks host text before it goes into URLs or options, and words transfer
 * errors.
 */
#include "platform/net/CurlSupport.h"

#include <arpa/inet.h>

#include <mutex>

namespace quorvel::platform::curl {

void initOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isIpv6Literal(const QString &host)
{
    in6_addr a{};
    return ::inet_pton(AF_INET6, host.toLatin1().constData(), &a) == 1;
}

bool isPlainHost(const QString &host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    // Tested first because the loop below refuses the colons of an address such as ::1.
    if (isIpv6Literal(host))
        return true;
    for (const QChar c : host) {
        // isLetterOrNumber also accepts letters such as é, so the limit of 127 keeps names to
        // ASCII.
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('_'))
            || c.unicode() > 127)
            return false;
    }
    return true;
}

QByteArray bracketed(const QString &host)
{
    return isIpv6Literal(host) ? "[" + host.toLatin1() + "]" : host.toUtf8();
}

QString errorText(CURLcode code, const char *errorBuffer)
{
    return QString::fromUtf8(errorBuffer && errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
}

} // namespace quorvel::platform::curl
