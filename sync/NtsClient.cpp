// NTS client: a key establishment over TLS when no cookie is kept for the server, then one
// NTPv4 request with a cookie, sealed, whose reply must carry our unique identifier and an
// authenticator that verifies before the SNTP checks see it.
#include "platform/net/AeadSiv.h"
#include "platform/net/TlsClient.h"
#include "sync/NtsPacket.h"
#include "sync/NtsSessions.h"
#include "sync/ServerAddress.h"
#include "sync/SntpExchange.h"

#include <QRandomGenerator>

namespace quorvel::sync {

namespace {

using platform::TlsError;
using platform::TlsStream;

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

QueryFailure keFailure(const QString &server, FailureKind kind, const QString &why)
{
    return QueryFailure{kind, QStringLiteral("NTS key establishment with %1: %2").arg(server, why)};
}

FailureKind failureOf(TlsError e)
{
    return e == TlsError::Certificate ? FailureKind::NtsCertificate : FailureKind::NtsKeyEstablishment;
}

// Reads records until the end-of-message record (or a refusal, or the deadline).
platform::Result<NtsKeCheck, QueryFailure> readResponse(TlsStream &tls, const QString &server,
                                                        platform::SteadyDeadline deadline)
{
    QByteArray data;
    char buffer[4096];
    for (;;) {
        const auto got = tls.read(buffer, sizeof buffer, deadline);
        if (!got)
            return keFailure(server, FailureKind::NtsKeyEstablishment, got.status().message);
        if (*got == 0)
            return keFailure(server, FailureKind::NtsKeyEstablishment, describe(NtsKeRejection::Incomplete));
        data.append(buffer, qsizetype(*got));
        NtsKeCheck check = checkNtsKeResponse(data);
        if (check.rejection == NtsKeRejection::None)
            return check;
        if (check.rejection != NtsKeRejection::Incomplete || data.size() > kNtsMaxResponseSize)
            return keFailure(server, FailureKind::NtsKeyEstablishment, describe(check.rejection, check.errorCode));
    }
}

struct Establishment {
    NtsSession session;
    QString description;
};

platform::Result<Establishment, QueryFailure> establish(const ServerEndpoint &ke, const QString &server,
                                                        const QString &extraAuthority)
{
    platform::TlsRequest request{ke.host, ke.port, QByteArray(kNtsAlpn), extraAuthority, kNtsKeyEstablishmentTimeout};
    const platform::SteadyDeadline deadline = std::chrono::steady_clock::now() + kNtsKeyEstablishmentTimeout;
    auto tls = TlsStream::connect(request);
    if (!tls)
        return keFailure(server, failureOf(tls.status().code), tls.status().message);
    if (const auto written = (*tls)->writeAll(buildNtsKeRequest(), deadline); !written.ok())
        return keFailure(server, FailureKind::NtsKeyEstablishment, written.message);
    const auto response = readResponse(**tls, server, deadline);
    if (!response)
        return response.status();
    const QByteArray label(kNtsExporterLabel);
    const auto c2s = (*tls)->exportKeys(label, ntsExporterContext(false), platform::kAesSivKeySize);
    const auto s2c = (*tls)->exportKeys(label, ntsExporterContext(true), platform::kAesSivKeySize);
    if (!c2s || !s2c)
        return keFailure(server, FailureKind::NtsKeyEstablishment, (c2s ? s2c.status() : c2s.status()).message);
    Establishment e;
    const NtsKeResponse &r = response->response;
    e.session.c2sKey = *c2s;
    e.session.s2cKey = *s2c;
    e.session.cookies.assign(r.cookies.begin(), r.cookies.end());
    // Without a server record the NTP server is the address the key establishment reached.
    e.session.ntpHost = r.ntpServer.isEmpty() ? parseServerAddress((*tls)->peer().toString(), 0)->host : r.ntpServer;
    e.session.ntpPort = r.ntpPort.value_or(kSntpPort);
    e.description = QStringLiteral("key establishment with %1 (%2): next protocol NTPv4, AEAD "
                                   "AEAD_AES_SIV_CMAC_256, %3 cookies received, NTP server %4")
                        .arg(server, (*tls)->peer().toString())
                        .arg(r.cookies.size())
                        .arg(QStringLiteral("%1 port %2").arg(e.session.ntpHost).arg(e.session.ntpPort));
    return e;
}

FailureKind failureOf(NtsRejection r)
{
    switch (r) {
    case NtsRejection::Malformed:
        return FailureKind::NtsMalformed;
    case NtsRejection::UniqueIdMismatch:
        return FailureKind::NtsUniqueIdMismatch;
    case NtsRejection::Nak:
        return FailureKind::NtsNak;
    case NtsRejection::AuthenticatorFailed:
        return FailureKind::NtsAuthenticatorFailed;
    case NtsRejection::Unauthenticated:
    case NtsRejection::None:
        break;
    }
    return FailureKind::NtsUnauthenticated;
}

// Takes a cookie, after a key establishment when none is kept.
platform::Result<NtsTicket, QueryFailure> ticketFor(const ServerEndpoint &ke, const QString &server,
                                                    const QString &extraAuthority, QString *established)
{
    NtsSessionStore &store = NtsSessionStore::instance();
    if (std::optional<NtsTicket> ticket = store.take(server))
        return std::move(*ticket);
    auto made = establish(ke, server, extraAuthority);
    if (!made)
        return made.status();
    *established = made->description;
    store.put(server, std::move(made->session));
    if (std::optional<NtsTicket> ticket = store.take(server))
        return std::move(*ticket);
    return keFailure(server, FailureKind::NtsKeyEstablishment, describe(NtsKeRejection::NoCookies));
}

} // namespace

namespace {

struct Exchanged {
    QueryResult result;
    bool nak = false;
};

// One sealed request with the ticket's cookie and the wait for its authenticated reply; the
// new cookies go to the store.
Exchanged exchange(const QString &server, const NtsTicket &ticket)
{
    const NtsSession &session = ticket.session;
    const auto addresses = platform::resolve(session.ntpHost, session.ntpPort, platform::SocketKind::Datagram);
    if (!addresses)
        return {QueryFailure{FailureKind::Resolve, addresses.status().message}};
    NtsRequestParts parts;
    parts.uniqueId = randomBytes(kNtsUniqueIdSize);
    parts.cookie = ticket.cookie;
    // Enough new cookies back to hold kNtsMaxCookies again once this one is spent.
    parts.placeholders = kNtsMaxCookies - 1 - ticket.cookiesLeft;
    parts.nonce = randomBytes(kNtsNonceSize);
    std::vector<QByteArray> newCookies;
    bool nak = false;
    const RequestBuilder build = [&](std::uint64_t transmit) {
        parts.transmit = transmit;
        return buildNtsRequest(parts, session.c2sKey);
    };
    const DatagramGate gate = [&](const QByteArray &datagram) -> std::optional<GateVerdict> {
        NtsReplyCheck check = checkNtsReply(datagram, parts.uniqueId, session.s2cKey);
        if (check.rejection == NtsRejection::None) {
            newCookies = std::move(check.cookies);
            return std::nullopt;
        }
        nak = check.rejection == NtsRejection::Nak;
        return GateVerdict{QueryFailure{failureOf(check.rejection), describe(check.rejection)}, nak};
    };
    QueryResult result = exchangeSntp(*addresses, build, gate);
    NtsSessionStore &store = NtsSessionStore::instance();
    if (nak)
        store.forget(server);
    else if (!newCookies.empty())
        store.addCookies(server, session.generation, newCookies);
    return {std::move(result), nak};
}

} // namespace

QueryResult queryNts(const QString &address, const QString &extraAuthority)
{
    const auto ke = parseNtsAddress(address, kNtsKePort);
    if (!ke)
        return QueryFailure{FailureKind::BadAddress, QStringLiteral("invalid NTS server address \"%1\"").arg(address)};
    // One session per key-establishment endpoint, however the address was spelt.
    const QString server = QStringLiteral("%1:%2").arg(ke->host).arg(ke->port);
    QString established;
    auto ticket = ticketFor(*ke, server, extraAuthority, &established);
    if (!ticket)
        return ticket.status();
    Exchanged done = exchange(server, *ticket);
    // A server that no longer knows a kept cookie (its keys changed) refuses it: one new key
    // establishment and one more request, as a fresh start would make.
    if (done.nak && established.isEmpty()) {
        ticket = ticketFor(*ke, server, extraAuthority, &established);
        if (!ticket)
            return ticket.status();
        done = exchange(server, *ticket);
    }
    if (done.result) {
        done.result->authenticated = true;
        done.result->keyEstablishment = established;
    }
    return std::move(done.result);
}

} // namespace quorvel::sync
