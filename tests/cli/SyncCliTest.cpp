// quorvelctl sync: usage, what it prints and its exit statuses against peers on loopback,
// a proxy password taken from the environment, the stored language, a refused clock, and a
// clock left to the system's own synchronisation.
#include "options/ProgramOptions.h"
#include "options/SyncOptions.h"
#include "platform/store/Registry.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TestEnv.h"
#include "tests/support/peers/HostilePeer.h"
#include "tests/support/peers/NtsRelay.h"
#include "tests/support/peers/Peers.h"
#include "tests/support/peers/TimeService.h"
#include "tests/sync/PeerSupport.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>
using namespace quorvel::core;

using namespace quorvel;
using namespace quorvel::test;
using namespace std::chrono_literals;

namespace {

QString loopback(quint16 port) { return QStringLiteral("127.0.0.1:%1").arg(port); }

// "quorvelctl sync now" as nobody without capabilities, on the system bus given, with its
// registry and log in home (which nobody must own).
QStringList syncNowAsNobody(const QString &home, const QString &server, const QString &systemBus)
{
    return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--bounding-set=-all", "--inh-caps=-all",
            "/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", "DBUS_SYSTEM_BUS_ADDRESS=" + systemBus, "HOME=" + home,
            "XDG_CONFIG_HOME=" + home, "XDG_STATE_HOME=" + home, "QUORVEL_REGISTRY=" + home + "/registry.sqlite3",
            binDir() + "/quorvelctl", "sync", "now", "--server", server};
}

} // namespace

TEST(CliSync, UsageErrors)
{
    ScopedUserDirs dirs;
    const struct {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"sync"}, "sync needs 'query' or 'now'"},
        {{"sync", "later"}, "unknown sync command 'later'"},
        {{"sync", "query", "--source", "gps"}, "--source must be sntp, time or lan"},
        {{"sync", "query", "--server"}, "option --server needs a value"},
        {{"sync", "query", "--fast"}, "unknown option '--fast'"},
        // --name=value as GNU tools take it; the value is still never echoed.
        {{"sync", "query", "--source=time", "--proxy=socks5://me:s3cr3t@127.0.0.1:1080"}, "QUORVEL_PROXY_PASSWORD"},
        {{"sync", "query", "--verbose=yes"}, "option --verbose takes no value"},
        // A malformed server is the caller's mistake, not a server that did not answer.
        {{"sync", "query", "--server", "127.0.0.1:99999"}, "--server '127.0.0.1:99999' is not an address"},
        {{"sync", "query", "--server=[::1"}, "is not an address"},
        {{"sync", "query", "--server", ""}, "is not an address"},
        {{"sync", "query", "--server", "nts://"}, "--server 'nts://' is not an address"},
        {{"sync", "query", "--server", "nts://time.example:0"}, "is not an address"},
        {{"sync", "query", "--source", "time", "--proxy", "http://127.0.0.1:8080"}, "socks4://, socks4a:// or socks5://"},
        {{"sync", "query", "--source", "time", "--proxy", "socks5://me:s3cr3t@127.0.0.1:1080"}, "QUORVEL_PROXY_PASSWORD"},
        {{"sync", "query", "--source", "time", "--proxy", "socks5://127.0.0.1:99999"}, "port must be 1 to 65535"},
        {{"sync", "query", "--source", "time", "--proxy", "socks4://:1080"}, "--proxy needs a host"},
        {{"sync", "query", "--source", "time", "--proxy", "socks5://::1:1080"}, "IPv6 host in brackets"},
        {{"sync", "query", "--source", "time", "--proxy", "socks5://[::1]x"}, "text after the host"},
        {{"sync", "query", "--proxy", "socks5://127.0.0.1:1080", "--server", "127.0.0.1:9"}, "Time protocol only"},
    };
    for (const auto &c : cases) {
        const auto r = runProgram("quorvelctl", c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("s3cr3t")) << "a password is never shown";
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    const auto help = runProgram("quorvelctl", {"sync", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("QUORVEL_PROXY_PASSWORD"));
    EXPECT_TRUE(help.out.contains("--verbose"));
}

TEST(CliSync, QueryAgainstChronydPrintsTheEvents)
{
    ScopedUserDirs dirs;
    ChronyPeer chrony;
    START_OR_SKIP(chrony, ChronyPeer::Options{true, "+3600"});
    HostileSntpPeer refusing(HostileSntpPeer::Behaviour::Stratum16);
    ASSERT_TRUE(refusing.ok());
    const auto r = runProgram("quorvelctl", {"sync", "query", "--server", refusing.address(), "--server", loopback(chrony.port())});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    EXPECT_EQ(lines[0], "Processing server " + refusing.address());
    EXPECT_EQ(lines[1], "Processing server " + loopback(chrony.port()));
    EXPECT_NEAR(statedDifference(r.out), 3600.0, 0.5) << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    QFile log(dirs.path() + "/state/quorvel/events.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "logged by default";
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count(QLatin1Char('\n')), 3);
}

TEST(CliSync, VerboseNamesEachServersResultInOrder)
{
    ScopedUserDirs dirs;
    ChronyPeer chrony;
    XinetdTimePeer xinetd;
    START_OR_SKIP(chrony, ChronyPeer::Options{true, "+3600"});
    START_OR_SKIP(xinetd, "+3600");
    HostileSntpPeer refusing(HostileSntpPeer::Behaviour::Stratum16);
    ASSERT_TRUE(refusing.ok());
    const QString noProxy = loopback(freePort(false));
    const QString measured = R"(: offset (-?\d+\.\d{6}) s, delay \d+\.\d{6} s)";
    const struct {
        const char *name;
        QStringList args;
        QString line;  // the pattern of the line after "Processing server"
        double offset; // NaN: no sample
    } cases[] = {
        {"chronyd", {"--server", loopback(chrony.port())},
         QRegularExpression::escape(loopback(chrony.port()) + " (SNTP)") + measured + ", stratum 8", 3600.0},
        {"refused reply", {"--server", refusing.address()},
         QRegularExpression::escape(refusing.address() + " (SNTP): not used: server stratum is 0 or above 15"),
         std::nan("")},
        {"time protocol", {"--source", "time", "--server", loopback(xinetd.port())},
         QRegularExpression::escape(loopback(xinetd.port()) + " (Time protocol)") + measured, 3600.0},
        {"unreachable proxy", {"--source", "time", "--server", loopback(xinetd.port()), "--proxy", "socks5://" + noProxy},
         QRegularExpression::escape(loopback(xinetd.port()) + " (Time protocol): not used: through proxy " + noProxy) +
             ": .+",
         std::nan("")},
    };
    for (const auto &c : cases) {
        const auto r = runProgram("quorvelctl", QStringList{"sync", "query", "--verbose"} + c.args);
        EXPECT_EQ(r.exitCode, std::isnan(c.offset) ? 1 : 0) << c.name << "\n" << r.err.toStdString();
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 3) << c.name << "\n" << r.out.toStdString();
        EXPECT_TRUE(lines[0].startsWith("Processing server ")) << c.name;
        const auto m = QRegularExpression("^" + c.line + "$").match(lines[1]);
        ASSERT_TRUE(m.hasMatch()) << c.name << "\n" << lines[1].toStdString();
        if (!std::isnan(c.offset)) {
            EXPECT_NEAR(m.captured(1).toDouble(), c.offset, 1.1) << c.name;
            EXPECT_NEAR(statedDifference(lines[2]), m.captured(1).toDouble(), 0.0015) << "the same sample";
        } else {
            EXPECT_EQ(lines[2], "Failed to get atomic time") << c.name;
        }
    }
}

TEST(CliSync, NtsServerNamesItsKeyEstablishmentAndAuthenticatedReply)
{
    ScopedUserDirs dirs;
    TestCertificates certs;
    MAKE_CERTIFICATES_OR_SKIP(certs);
    ChronyPeer chrony;
    START_NTS_OR_SKIP(chrony, certs.makeServer("server", "localhost"));
    const QString server = QStringLiteral("nts://localhost:%1").arg(chrony.ntsPort());
    const auto r = runProgram("quorvelctl", {"sync", "query", "--verbose", "--server", server},
                              {"QUORVEL_NTS_CA=" + certs.authority()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
    EXPECT_EQ(lines[0], "Processing server " + server);
    const QString head = QRegularExpression::escape(server + " (NTS): ");
    EXPECT_TRUE(QRegularExpression("^" + head + QRegularExpression::escape("key establishment with localhost:") +
                                   R"(\d+ \(.+\): next protocol NTPv4, AEAD AEAD_AES_SIV_CMAC_256, 8 cookies received, NTP server .+ port )" +
                                   QString::number(chrony.port()) + "$")
                    .match(lines[1])
                    .hasMatch())
        << lines[1].toStdString();
    EXPECT_TRUE(QRegularExpression("^" + head + R"(authenticated, offset -?\d+\.\d{6} s, delay \d+\.\d{6} s, stratum 8$)")
                    .match(lines[2])
                    .hasMatch())
        << lines[2].toStdString();
    QFile log(dirs.path() + "/state/quorvel/events.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("Server " + server + " answered with authenticated time (NTS)"));

    // Without the test's authority the system's trust store alone does not know the server.
    const auto refused = runProgram("quorvelctl", {"sync", "query", "--verbose", "--server", server});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out.contains(server + " (NTS): not used: NTS key establishment with localhost:" +
                                     QString::number(chrony.ntsPort()) + ": certificate of localhost refused"))
        << refused.out.toStdString();
}

TEST(CliSync, TamperedNtsReplyIsRefusedAndTheNextServerAsked)
{
    ScopedUserDirs dirs;
    TestCertificates certs;
    MAKE_CERTIFICATES_OR_SKIP(certs);
    ChronyPeer chrony;
    START_NTS_OR_SKIP(chrony, certs.makeServer("server", "localhost"), "127.0.0.2");
    NtpRelay relay("127.0.0.2", chrony.port());
    ASSERT_TRUE(relay.ok()) << relay.error().toStdString();
    const QString nts = QStringLiteral("nts://localhost:%1").arg(chrony.ntsPort());
    const QStringList env{"QUORVEL_NTS_CA=" + certs.authority()};
    const QStringList args{"sync", "query", "--verbose", "--server", nts, "--server", loopback(chrony.port())};
    const auto honest = runProgram("quorvelctl", args, env);
    ASSERT_EQ(honest.exitCode, 0) << honest.err.toStdString();
    ASSERT_TRUE(honest.out.contains(nts + " (NTS): authenticated, offset")) << honest.out.toStdString();
    const struct {
        NtpRelay::Tamper tamper;
        const char *check;
    } cases[] = {
        {NtpRelay::Tamper::ChangeByte, "NTS authenticator does not verify"},
        {NtpRelay::Tamper::Replay, "reply does not answer our request (NTS unique identifier differs)"},
        {NtpRelay::Tamper::StripAuthenticator, "reply is not authenticated (no NTS authenticator)"},
    };
    for (const auto &c : cases) {
        relay.setTamper(c.tamper);
        const auto r = runProgram("quorvelctl", args, env);
        EXPECT_EQ(r.exitCode, 0) << c.check << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(nts + " (NTS): not used: " + c.check)) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(loopback(chrony.port()) + " (SNTP): offset")) << "the next server: " << r.out.toStdString();
    }
}

TEST(CliSync, AnNtsEntryOutsideTheSntpListIsNoAddressAndTheNextServerIsAsked)
{
    // What a build without NTS makes of such an entry in any list: no address it can ask.
    ScopedUserDirs dirs;
    XinetdTimePeer xinetd;
    START_OR_SKIP(xinetd, "+3600");
    const auto r = runProgram("quorvelctl", {"sync", "query", "--verbose", "--source", "time", "--server",
                                             "nts://time.example", "--server", loopback(xinetd.port())});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("nts://time.example (Time protocol): not used: invalid server address")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(loopback(xinetd.port()) + " (Time protocol): offset")) << r.out.toStdString();
}

TEST(CliSync, NoAnswerIsExitStatusOne)
{
    ScopedUserDirs dirs;
    const QString closed = loopback(freePort(false));
    for (const char *command : {"query", "now"}) {
        const auto r = runProgram("quorvelctl", {"sync", command, "--source", "lan", "--server", closed});
        EXPECT_EQ(r.exitCode, 1) << command << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, "Processing server " + closed + "\nFailed to get atomic time\n") << command;
    }
    EXPECT_FALSE(platform::Registry::current().keyExists(options::HKEY_CURRENT_USER, options::kSyncEngineKey))
        << "servers given on the command line are not saved";
}

TEST(CliSync, TextsComeFromTheStoredLanguage)
{
    ScopedUserDirs dirs;
    auto program = options::TZintOptions::CreateAt<options::TProgramOptions>(options::HKEY_CURRENT_USER,
                                                                              "Software\\Quorvel\\Program\\");
    program->LanguageFile = "German";
    ASSERT_TRUE(program->Save().ok());
    const QString closed = loopback(freePort(false));
    const auto r = runProgram("quorvelctl", {"sync", "query", "--source", "time", "--server", closed});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Server " + closed + " wird abgefragt\nDie Atomzeit konnte nicht ermittelt werden\n");
}

TEST(CliSync, ProxyPasswordComesFromTheEnvironment)
{
    ScopedUserDirs dirs;
    TestUser user;
    const QString password = QStringLiteral("p:w@d/1#x%40?");
    if (!TestUser::canCreate())
        GTEST_SKIP() << "making a test account needs root";
    QString why;
    ASSERT_TRUE(user.create(password, &why)) << why.toStdString();
    XinetdTimePeer server;
    DantePeer dante;
    START_OR_SKIP(server, "+3600");
    START_OR_SKIP(dante, DantePeer::Method::Username);
    const QStringList args = {"sync", "query", "--source", "time", "--server", loopback(server.port()),
                              "--proxy", QStringLiteral("socks5://%1@127.0.0.1:%2").arg(user.name()).arg(dante.port())};
    const struct {
        const char *name;
        QStringList env;
        int status;
    } cases[] = {
        {"the password", {"QUORVEL_PROXY_PASSWORD=" + password}, 0},
        {"a wrong password", {"QUORVEL_PROXY_PASSWORD=" + password + "x"}, 1},
        {"none", {}, 1},
    };
    for (const auto &c : cases) {
        const auto r = runProgram("quorvelctl", args, c.env);
        EXPECT_EQ(r.exitCode, c.status) << c.name << "\n" << r.out.toStdString() << r.err.toStdString();
        if (c.status == 0) {
            EXPECT_NEAR(statedDifference(r.out), 3600.0, 1.1) << r.out.toStdString();
        }
        EXPECT_FALSE((r.out + r.err).contains(password)) << c.name;
    }
}

TEST(CliSync, Socks4aHandsTheNameToTheProxy)
{
    ScopedUserDirs dirs;
    XinetdTimePeer server;
    SshSocksPeer ssh;
    START_OR_SKIP(server, "+3600");
    START_OR_SKIP(ssh);
    const QString target = QStringLiteral("localhost:%1").arg(server.port());
    const auto r = runProgram("quorvelctl", {"sync", "query", "--source", "time", "--server", target, "--proxy",
                                             QStringLiteral("SOCKS4A://127.0.0.1:%1/").arg(ssh.port())});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Processing server " + target + "\n")) << r.out.toStdString();
    EXPECT_NEAR(statedDifference(r.out), 3600.0, 1.1) << r.out.toStdString();
}

TEST(CliSync, RefusedClockIsReportedAsFailure)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "setpriv needs root to run the child as another user";
    HostileSntpPeer peer(HostileSntpPeer::Behaviour::Good, 5000ms);
    ASSERT_TRUE(peer.ok());
    QTemporaryDir home; // the unprivileged child's registry and log
    ASSERT_EQ(::chown(home.path().toLocal8Bit().constData(), 65534, 65534), 0);
    QString out;
    const int status =
        runToEnd(syncNowAsNobody(home.path(), peer.address(), "unix:path=/nonexistent/quorvel-test-bus"), {}, &out);
    EXPECT_EQ(status, 3) << out.toStdString();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << out.toStdString();
    EXPECT_NEAR(statedDifference(out), 5.0, 0.05) << out.toStdString();
    EXPECT_TRUE(lines[2].startsWith("Local time could not be adjusted: Operation not permitted; time service: no system bus"))
        << lines[2].toStdString();
    EXPECT_FALSE(out.contains("successfully"));
}

TEST(CliSync, AutomaticSynchronisationIsNamedBeforeAnyAuthorisation)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "setpriv needs root to run the child as another user";
    HostileSntpPeer peer(HostileSntpPeer::Behaviour::Good, 5000ms);
    ASSERT_TRUE(peer.ok());
    const struct {
        const char *name;
        TimeServicePeer::Service service;
        int status;
        const char *last; // the run's last event
        bool setTime;     // timedated was asked, with authorisation allowed
    } cases[] = {
        {"NTP on", TimeServicePeer::Service::NtpOn, 3,
         "Automatic time synchronisation is on, so the clock is left to it; turn it off to set the clock here "
         "(timedatectl set-ntp false)",
         false},
        {"NTP off", TimeServicePeer::Service::NtpOff, 0, "Local time was successfully adjusted", true},
    };
    for (const auto &c : cases) {
        TimeServicePeer bus;
        START_OR_SKIP(bus, c.service);
        QTemporaryDir home;
        ASSERT_EQ(::chown(home.path().toLocal8Bit().constData(), 65534, 65534), 0);
        QString out;
        const qint64 startedUsec = QDateTime::currentMSecsSinceEpoch() * 1000;
        const int status = runToEnd(syncNowAsNobody(home.path(), peer.address(), bus.address()), {}, &out);
        EXPECT_EQ(status, c.status) << c.name << ": " << out.toStdString();
        const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 3) << c.name << ": " << out.toStdString();
        EXPECT_EQ(lines[2].toStdString(), c.last) << c.name;
        const QStringList calls = bus.setTimeCalls();
        ASSERT_EQ(calls.size(), c.setTime ? 1 : 0) << c.name << ": " << calls.join('\n').toStdString();
        if (c.setTime) {
            const auto m = QRegularExpression("^SetTime (\\d+) false true$").match(calls[0]);
            ASSERT_TRUE(m.hasMatch()) << calls[0].toStdString();
            EXPECT_NEAR(double(m.captured(1).toLongLong() - startedUsec) / 1e6, 5.0, 2.0) << "now plus the difference";
        }
    }
}
