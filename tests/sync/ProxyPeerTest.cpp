// The RFC 868 client through SOCKS: dante for 4 and 5 with and without a password, and
// OpenSSH's dynamic forwarding for 4A.
#include "tests/support/ScopedEnv.h"
#include "tests/support/peers/HostilePeer.h"
#include "tests/support/peers/Peers.h"
#include "tests/sync/PeerSupport.h"

using namespace quorvel::sync;
using namespace quorvel::test;
using quorvel::platform::SocksProxy;
using quorvel::platform::SocksVersion;
using namespace std::chrono_literals;

namespace {

// Characters that would redirect a password pasted into a URL.
const QString kPassword = QStringLiteral("p:w@d/1#x%40?");

// Authentication is switched on by a user name, so a password without one would not be offered.
SocksProxy proxy(SocksVersion version, quint16 port, const QString &user = {}, const QString &password = {})
{
    SocksProxy p;
    p.version = version;
    p.host = QStringLiteral("127.0.0.1");
    p.port = port;
    p.authenticate = !user.isEmpty();
    p.username = user;
    p.password = password;
    return p;
}

// RFC 868 sends whole seconds, so the fraction cut off can make the offset up to 1 s too small:
// 3599.1 s is still right for a server one hour ahead. That is why the window reaches 1.1 s down
// but 0.1 s up. A failed ASSERT leaves this helper and not the test, so the remaining rows still
// run.
void expectOneHourAhead(const QueryResult &r, const char *name)
{
    ASSERT_TRUE(r.ok()) << name << ": " << describeResult(r);
    EXPECT_GT(offsetSeconds(r), 3600 - 1.1) << name;
    EXPECT_LT(offsetSeconds(r), 3600 + 0.1) << name;
}

} // namespace

TEST(TimeThroughSocks, DanteWithoutAuthentication)
{
    XinetdTimePeer server;
    DantePeer dante;
    START_OR_SKIP(server, "+3600");
    START_OR_SKIP(dante, DantePeer::Method::None);
    // The port is read after the server has started.
    const QString target = QStringLiteral("127.0.0.1:%1").arg(server.port());
    // SOCKS4 has a field for a user id but none for a password. In the last row the client offers
    // a password as well, and a proxy that asks for none must still be usable.
    const struct {
        const char *name;
        SocksProxy proxy;
    } cases[] = {
        {"socks4", proxy(SocksVersion::Socks4, dante.port())},
        {"socks4 with a user id", proxy(SocksVersion::Socks4, dante.port(), "someone")},
        {"socks5", proxy(SocksVersion::Socks5, dante.port())},
        {"socks5 offering a password too", proxy(SocksVersion::Socks5, dante.port(), "someone", kPassword)},
    };
    for (const auto &c : cases)
        expectOneHourAhead(queryTimeProtocol(target, c.proxy), c.name);
}

// libcurl honours no_proxy even for an explicit proxy; a query with a proxy set must go
// through it all the same: through a proxy that is not there it fails, never goes direct.
TEST(TimeThroughSocks, NoProxyInTheEnvironmentDoesNotBypassTheProxy)
{
    XinetdTimePeer server;
    START_OR_SKIP(server, "+3600");
    const QString target = QStringLiteral("127.0.0.1:%1").arg(server.port());
    // The time server is running and the proxy is not, so a query that goes direct would succeed
    // and give itself away.
    const quint16 noProxy = freePort(false);
    for (const char *variable : {"no_proxy", "NO_PROXY"}) {
        for (const char *value : {"*", "127.0.0.1"}) {
            ScopedEnv env(variable, value);
            const QueryResult r = queryTimeProtocol(target, proxy(SocksVersion::Socks5, noProxy));
            EXPECT_FALSE(r.ok()) << variable << "=" << value << ": went around the proxy";
        }
    }
}

TEST(TimeThroughSocks, DanteWithUserNameAndPassword)
{
    // Declared before the peers, so the account object is destroyed after them.
    TestUser user;
    if (!TestUser::canCreate())
        GTEST_SKIP() << "making a test account needs root";
    QString why;
    ASSERT_TRUE(user.create(kPassword, &why)) << why.toStdString();
    XinetdTimePeer server;
    DantePeer dante;
    START_OR_SKIP(server, "+3600");
    START_OR_SKIP(dante, DantePeer::Method::Username);
    const QString target = QStringLiteral("127.0.0.1:%1").arg(server.port());
    // This must work first: it shows that account and proxy are in order, so that the refusals
    // below come from the credentials.
    expectOneHourAhead(queryTimeProtocol(target, proxy(SocksVersion::Socks5, dante.port(), user.name(), kPassword)),
                       "socks5 with the password");
    // "p" is what would be left of kPassword if it were cut at its first colon, as a user:password
    // text can be.
    const struct {
        const char *name;
        SocksProxy proxy;
    } refused[] = {
        {"wrong password", proxy(SocksVersion::Socks5, dante.port(), user.name(), kPassword + "x")},
        {"password cut at ':'", proxy(SocksVersion::Socks5, dante.port(), user.name(), "p")},
        {"no authentication", proxy(SocksVersion::Socks5, dante.port())},
        {"socks4 has no password", proxy(SocksVersion::Socks4, dante.port(), user.name(), kPassword)},
    };
    for (const auto &c : refused) {
        const QueryResult r = queryTimeProtocol(target, c.proxy);
        ASSERT_FALSE(r.ok()) << c.name;
        // A refused login must be reported as the proxy's failure, not as one of the network or
        // the time server.
        EXPECT_EQ(r.status().code, FailureKind::Proxy) << c.name << ": " << describeResult(r);
    }
}

TEST(TimeThroughSocks, SshDynamicForwardingFor4A)
{
    XinetdTimePeer server;
    SshSocksPeer ssh;
    START_OR_SKIP(server, "+3600");
    START_OR_SKIP(ssh);
    // 4A hands the name to the proxy, which resolves it.
    expectOneHourAhead(
        queryTimeProtocol(QStringLiteral("localhost:%1").arg(server.port()), proxy(SocksVersion::Socks4A, ssh.port())),
        "socks4a by name");
    // Plain SOCKS4 carries an IPv4 address and no name, so the target is given by number here.
    expectOneHourAhead(
        queryTimeProtocol(QStringLiteral("127.0.0.1:%1").arg(server.port()), proxy(SocksVersion::Socks4, ssh.port())),
        "socks4");
    expectOneHourAhead(
        queryTimeProtocol(QStringLiteral("localhost:%1").arg(server.port()), proxy(SocksVersion::Socks5, ssh.port())),
        "socks5 by name");
}

TEST(TimeThroughSocks, FailuresBehindAndAtTheProxy)
{
    DantePeer dante;
    START_OR_SKIP(dante, DantePeer::Method::None);
    // The target port is one where dante listens, so the missing proxy is what fails.
    const QueryResult noProxy = queryTimeProtocol(QStringLiteral("127.0.0.1:%1").arg(dante.port()),
                                                  proxy(SocksVersion::Socks5, freePort(false)));
    // An unexpected success is turned into Network, which differs from the kind expected, so the
    // check fails without reading the status of a good result. The checks below use the same form.
    EXPECT_EQ(noProxy.ok() ? FailureKind::Network : noProxy.status().code, FailureKind::Proxy)
        << describeResult(noProxy);
    // Here the proxy works and the target is closed. The proxy reports that it could not connect,
    // so this too counts as a proxy failure.
    const QueryResult closedTarget = queryTimeProtocol(QStringLiteral("127.0.0.1:%1").arg(freePort(false)),
                                                       proxy(SocksVersion::Socks5, dante.port()));
    EXPECT_EQ(closedTarget.ok() ? FailureKind::Network : closedTarget.status().code, FailureKind::Proxy)
        << describeResult(closedTarget);

    // Both can be reached through the proxy, so their faults must keep their own kinds, Timeout
    // and ZeroTime, and not be put down to the proxy.
    HostileTimePeer silent(HostileTimePeer::Behaviour::Silent), zero(HostileTimePeer::Behaviour::FourZeroBytes);
    const QueryResult timeout = queryTimeProtocol(silent.address(), proxy(SocksVersion::Socks5, dante.port()));
    EXPECT_EQ(timeout.ok() ? FailureKind::Network : timeout.status().code, FailureKind::Timeout)
        << describeResult(timeout);
    const QueryResult zeroTime = queryTimeProtocol(zero.address(), proxy(SocksVersion::Socks4, dante.port()));
    EXPECT_EQ(zeroTime.ok() ? FailureKind::Network : zeroTime.status().code, FailureKind::ZeroTime)
        << describeResult(zeroTime);
    // Host texts that could change where the tunnel goes are refused before anything is sent.
    SocksProxy evil = proxy(SocksVersion::Socks5, dante.port());
    // Pasted into a URL, the part before '@' would be read as a user name and the host would
    // change. Port and target are good, so the text itself is what gets refused.
    evil.host = QStringLiteral("user@127.0.0.1");
    EXPECT_EQ(queryTimeProtocol(silent.address(), evil).status().code, FailureKind::Proxy);
    // In a URL the '/' would end the host at "evil". The fault is in the target this time, but the
    // kind is still Proxy.
    EXPECT_EQ(queryTimeProtocol("evil/host:37", proxy(SocksVersion::Socks5, dante.port())).status().code,
              FailureKind::Proxy);
}
