// The NTS client against chronyd as an NTS server on loopback, with certificates made here,
// and against a relay of ours that tampers with its replies. chronyd runs with -x: nothing
// here sets this machine's clock.
#include "sync/NtsPacket.h"
#include "sync/NtsSessions.h"
#include "tests/support/peers/NtsRelay.h"
#include "tests/support/peers/Peers.h"
#include "tests/sync/PeerSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace quorvel::sync;
using namespace quorvel::test;
using namespace std::chrono_literals;

namespace {

QString ntsAddress(const ChronyPeer &chrony) { return QStringLiteral("nts://localhost:%1").arg(chrony.ntsPort()); }

// The session store is asked by host and port without the scheme, so this must name the same host
// and port as ntsAddress(); a different spelling would look up another session.
QString sessionKey(const ChronyPeer &chrony) { return QStringLiteral("localhost:%1").arg(chrony.ntsPort()); }

} // namespace

TEST(NtsClient, AuthenticatesAndAgreesWithSntpToTheSameServer)
{
    TestCertificates certs;
    MAKE_CERTIFICATES_OR_SKIP(certs);
    ChronyPeer chrony;
    START_NTS_OR_SKIP(chrony, certs.makeServer("server", "localhost"));
    const QueryResult nts = queryNts(ntsAddress(chrony), certs.authority());
    ASSERT_TRUE(nts.ok()) << describeResult(nts);
    EXPECT_TRUE(nts->authenticated);
    EXPECT_TRUE(nts->keyEstablishment.contains("next protocol NTPv4, AEAD AEAD_AES_SIV_CMAC_256, 8 cookies received"))
        << nts->keyEstablishment.toStdString();
    EXPECT_EQ(nts->stratum, 8) << "chronyd's local stratum";
    // This asks the same chronyd on its plain NTP port, so a difference between the two offsets
    // comes from the measurements and not from two clocks.
    const QueryResult sntp = querySntp(QStringLiteral("127.0.0.1:%1").arg(chrony.port()));
    ASSERT_TRUE(sntp.ok()) << describeResult(sntp);
    EXPECT_FALSE(sntp->authenticated);
    // Each offset is within half its round trip of the truth; both measure the same clock.
    const auto bound = (nts->roundTripDelay + sntp->roundTripDelay) / 2 + 1ms;
    // With round trips of 0.4 ms and 0.2 ms, for example, the offsets may differ by 0.3 ms plus
    // the fixed 1 ms of slack.
    EXPECT_LE(std::chrono::abs(nts->offset() - sntp->offset()), bound)
        << describeResult(nts) << " / " << describeResult(sntp);
}

TEST(NtsClient, CertificatesThatDoNotProveTheServerAreRefused)
{
    TestCertificates certs;
    MAKE_CERTIFICATES_OR_SKIP(certs);
    // A second authority that signed none of the servers' certificates: trusting it must not help
    // a client that meets a certificate from the first.
    TestCertificates stranger;
    MAKE_CERTIFICATES_OR_SKIP(stranger);
    // The rows are evaluated in order, and the last one reuses the "good" certificate made by the
    // row before it, so those two must not be swapped.
    const struct {
        const char *name;
        QString base;
        QString authority;
        const char *reason;
    } cases[] = {
        {"another name", certs.makeServer("other", "other.test"), certs.authority(), "name in the certificate does not match"},
        {"expired", certs.makeServer("expired", "localhost", true), certs.authority(), "expired"},
        {"unknown authority", certs.makeServer("good", "localhost"), stranger.authority(), "issuer"},
        {"no extra authority", certs.path("good"), QString(), "issuer"},
    };
    for (const auto &c : cases) {
        ChronyPeer chrony;
        START_NTS_OR_SKIP(chrony, c.base);
        const QueryResult r = queryNts(ntsAddress(chrony), c.authority);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.status().code, FailureKind::NtsCertificate) << c.name << ": " << describeResult(r);
        EXPECT_TRUE(r.status().message.contains(c.reason, Qt::CaseInsensitive)) << c.name << ": " << describeResult(r);
        // A refused certificate must leave nothing behind: a cookie kept here could let a later
        // query skip the key establishment, and with it the certificate check.
        EXPECT_EQ(NtsSessionStore::instance().cookieCount(sessionKey(chrony)), 0) << c.name;
    }
}

TEST(NtsClient, TamperedRepliesOnThePathAreRefused)
{
    TestCertificates certs;
    MAKE_CERTIFICATES_OR_SKIP(certs);
    const QString base = certs.makeServer("server", "localhost");
    const struct {
        NtpRelay::Tamper tamper;
        FailureKind refusal;
        const char *check;
    } cases[] = {
        {NtpRelay::Tamper::ChangeByte, FailureKind::NtsAuthenticatorFailed, "NTS authenticator does not verify"},
        {NtpRelay::Tamper::Replay, FailureKind::NtsUniqueIdMismatch, "NTS unique identifier differs"},
        {NtpRelay::Tamper::StripAuthenticator, FailureKind::NtsUnauthenticated, "no NTS authenticator"},
    };
    for (const auto &c : cases) {
        ChronyPeer chrony;
        START_NTS_OR_SKIP(chrony, base, "127.0.0.2");
        NtpRelay relay("127.0.0.2", chrony.port());
        ASSERT_TRUE(relay.ok()) << relay.error().toStdString();
        // The first query passes unchanged. It shows that the relay path works, so the failure
        // after setTamper() comes from the tampering, and it gives the relay a genuine earlier
        // exchange.
        const QueryResult first = queryNts(ntsAddress(chrony), certs.authority());
        ASSERT_TRUE(first.ok()) << "through an honest relay: " << describeResult(first);
        relay.setTamper(c.tamper);
        const QueryResult r = queryNts(ntsAddress(chrony), certs.authority());
        ASSERT_FALSE(r.ok()) << c.check;
        // Each kind of tampering must be caught by its own check; a time-out or another refusal
        // does not count. A replayed reply is the case the authenticator alone cannot settle,
        // since the server really made it, so the unique identifier has to give it away.
        EXPECT_EQ(r.status().code, c.refusal) << describeResult(r);
        EXPECT_TRUE(r.status().message.contains(c.check)) << describeResult(r);
    }
}

TEST(NtsClient, CookiesAreUsedOnceAndRenewedWithoutNewKeyEstablishment)
{
    TestCertificates certs;
    MAKE_CERTIFICATES_OR_SKIP(certs);
    ChronyPeer chrony;
    START_NTS_OR_SKIP(chrony, certs.makeServer("server", "localhost"), "127.0.0.2");
    NtpRelay relay("127.0.0.2", chrony.port());
    ASSERT_TRUE(relay.ok()) << relay.error().toStdString();
    NtsSessionStore &store = NtsSessionStore::instance();
    // The store is one instance shared by the whole process and may already have counted other
    // tests' key establishments, so only the difference from here is compared.
    const quint64 before = store.keyEstablishments();
    // Ten queries are more than the eight cookies of one key establishment, so without renewal the
    // store would run dry before the loop ends.
    for (int i = 0; i < 10; ++i) {
        const QueryResult r = queryNts(ntsAddress(chrony), certs.authority());
        ASSERT_TRUE(r.ok()) << "query " << i << ": " << describeResult(r);
        // The key establishment text is filled only by a query that ran one, which here is the
        // first; the later ones live on stored cookies.
        EXPECT_EQ(r->keyEstablishment.isEmpty(), i > 0) << "query " << i;
        // Each query spends one cookie and its reply brings one back: 8 - 1 + 1 = 8.
        EXPECT_EQ(store.cookieCount(sessionKey(chrony)), kNtsMaxCookies) << "renewed after query " << i;
    }
    EXPECT_EQ(store.keyEstablishments() - before, 1u);
    std::set<QByteArray> cookies;
    for (const QByteArray &request : relay.requests()) {
        int placeholders = 0, sent = 0;
        for (const auto &[type, body] : ntpExtensionFields(request)) {
            if (type == kEfCookie) {
                ++sent;
                // insert() gives false in second when the cookie is already in the set. The set
                // outlives the loop over requests, so reuse is found across queries as well as
                // within one.
                EXPECT_TRUE(cookies.insert(body).second) << "a cookie sent twice";
            }
            placeholders += type == kEfCookiePlaceholder;
        }
        EXPECT_EQ(sent, 1);
        EXPECT_EQ(placeholders, 0) << "seven cookies were left each time: one back keeps eight";
    }
    // This also guards the loop above, which would pass without checking anything if the relay had
    // recorded no requests.
    EXPECT_EQ(cookies.size(), 10u);
}

TEST(NtsClient, ARefusedCookieBringsANewKeyEstablishmentInTheSameQuery)
{
    TestCertificates certs;
    MAKE_CERTIFICATES_OR_SKIP(certs);
    ChronyPeer chrony;
    START_NTS_OR_SKIP(chrony, certs.makeServer("server", "localhost"));
    NtsSessionStore &store = NtsSessionStore::instance();
    const QueryResult first = queryNts(ntsAddress(chrony), certs.authority());
    ASSERT_TRUE(first.ok()) << describeResult(first);
    // New server keys: the eight cookies we keep mean nothing to it, and it says so (NAK).
    ASSERT_TRUE(chrony.restart(ChronyPeer::Options{})) << chrony.error().toStdString();
    // Read after the first query, so that its key establishment is not counted and the difference
    // below belongs to the recovery alone.
    const quint64 before = store.keyEstablishments();
    const QueryResult r = queryNts(ntsAddress(chrony), certs.authority());
    ASSERT_TRUE(r.ok()) << describeResult(r);
    EXPECT_TRUE(r->authenticated);
    EXPECT_FALSE(r->keyEstablishment.isEmpty());
    // Exactly one: the client must recover from the refusal without repeating the key
    // establishment.
    EXPECT_EQ(store.keyEstablishments() - before, 1u);
    EXPECT_EQ(store.cookieCount(sessionKey(chrony)), kNtsMaxCookies);
}

TEST(NtsClient, AKeyEstablishmentServerThatIsNotThereOrSilentFailsWithinItsTimeOut)
{
    SilentTcpListener silent;
    ASSERT_TRUE(silent.ok());
    // The two cases fail differently: a closed port refuses the connection, while the silent
    // server leaves the client waiting for an answer, so only the time-out can end that query.
    const struct {
        const char *name;
        quint16 port;
    } cases[] = {{"closed port", freePort(false)}, {"silent server", silent.port()}};
    for (const auto &c : cases) {
        const auto start = std::chrono::steady_clock::now();
        // No authority is passed, since neither case gets as far as showing a certificate.
        const QueryResult r = queryNts(QStringLiteral("nts://127.0.0.1:%1").arg(c.port), {});
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.status().code, FailureKind::NtsKeyEstablishment) << c.name << ": " << describeResult(r);
        // The extra second allows for a slow machine; the limit covers the whole query, not just
        // the connection.
        EXPECT_LT(std::chrono::steady_clock::now() - start, kNtsKeyEstablishmentTimeout + 1s) << c.name;
    }
}
