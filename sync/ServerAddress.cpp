/*
 * Splits typed server addresses into host and port without resolving anything. An NTS address
 * loses its scheme and then goes through the same parser as a plain one.
 */
#include "sync/ServerAddress.h"

namespace quorvel::sync {

namespace {

std::optional<quint16> parsePort(QStringView text)
{
    // Five digits cannot overflow the conversion below; leading zeros pass, so "00123" is 123.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    // Checked by hand because toInt would also take a sign.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int port = text.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

} // namespace

std::optional<ServerEndpoint> parseServerAddress(const QString &text, quint16 defaultPort)
{
    const QString address = text.trimmed();
    if (address.startsWith(QLatin1Char('['))) {
        const qsizetype close = address.indexOf(QLatin1Char(']'));
        // Covers both a missing bracket (-1) and the empty "[]" (1).
        if (close < 2)
            return std::nullopt;
        const QString host = address.mid(1, close - 1);
        const QStringView rest = QStringView(address).mid(close + 1);
        if (rest.isEmpty())
            return ServerEndpoint{host, defaultPort};
        if (!rest.startsWith(QLatin1Char(':')))
            return std::nullopt;
        const auto port = parsePort(rest.mid(1));
        if (!port)
            return std::nullopt;
        return ServerEndpoint{host, *port};
    }
    if (address.isEmpty())
        return std::nullopt;
    // "::1" has two colons and becomes the host whole; "host" has none. Both get the default port.
    if (address.count(QLatin1Char(':')) != 1)
        return ServerEndpoint{address, defaultPort};
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    const auto port = parsePort(QStringView(address).mid(colon + 1));
    // Position 0 means an empty host, as in ":123".
    if (colon == 0 || !port)
        return std::nullopt;
    return ServerEndpoint{address.left(colon), *port};
}

namespace {
const QLatin1String kNtsScheme("nts://");
}

bool isNtsAddress(const QString &text) { return text.trimmed().startsWith(kNtsScheme, Qt::CaseInsensitive); }

std::optional<ServerEndpoint> parseNtsAddress(const QString &text, quint16 defaultPort)
{
    if (!isNtsAddress(text))
        return std::nullopt;
    const QString rest = text.trimmed().mid(kNtsScheme.size());
    // Refuses a path or user name, which would otherwise end up in the host.
    if (rest.contains(QLatin1Char('/')) || rest.contains(QLatin1Char('@')))
        return std::nullopt;
    return parseServerAddress(rest, defaultPort);
}

} // namespace quorvel::sync
