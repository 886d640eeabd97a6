// The engine's runs against peers on loopback: which servers are asked, what is reported and
// logged, aborting, setting the clock through a recording clock, and going away mid-query.
#include "platform/secrets/SecretStore.h"
#include "strings/ActiveParts.h"
#include "strings/Localization.h"
#include "sync/LogCategory.h"
#include "sync/TimeSyncEngine.h"
#include "tests/support/TestEnv.h"
#include "tests/support/peers/HostilePeer.h"
#include "tests/support/peers/Peers.h"
#include "tests/sync/EngineSupport.h"
#include "tests/sync/PeerSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
using namespace quorvel::core;

using namespace quorvel;
using namespace quorvel::strings;
using namespace quorvel::test;
using namespace std::chrono_literals;
using options::TSyncEngineOptions;
using sync::TTimeSyncEngine;
using SntpB = HostileSntpPeer::Behaviour;
using TimeB = HostileTimePeer::Behaviour;

namespace {

// The Qt messages sent while it lives, with the logging rules it is given (as
// QT_LOGGING_RULES would set them).
class CapturedMessages {
public:
    struct Message {
        QString category;
        QString text;
    };

    // s_current is set before the handler is installed, because handle() uses it unchecked. There
    // is one such pointer, so two of these objects must not live at the same time; loops create
    // one per pass.
    explicit CapturedMessages(const QString &rules)
    {
        s_current = this;
        QLoggingCategory::setFilterRules(rules);
        m_previous = qInstallMessageHandler(&CapturedMessages::handle);
    }
    ~CapturedMessages()
    {
        // The previous handler goes back first, so that no new message is sent to handle() once
        // s_current is cleared.
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        s_current = nullptr;
    }
    CapturedMessages(const CapturedMessages &) = delete;
    CapturedMessages &operator=(const CapturedMessages &) = delete;

    // Those whose text holds the fragment.
    std::vector<Message> containing(const QString &fragment) const
    {
        std::vector<Message> found;
        for (const Message &m : m_messages)
            if (m.text.contains(fragment))
                found.push_back(m);
        return found;
    }

private:
    // Qt takes a plain function pointer as handler, so the object is reached through s_current.
    // Messages are kept and not passed on to the previous handler.
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &text)
    {
        s_current->m_messages.push_back({QString::fromLatin1(context.category), text});
    }

    static inline CapturedMessages *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    std::vector<Message> m_messages;
};

// Stands for a dead server. The tests rely on nothing listening on that port when the engine
// connects.
QString closedTcpAddress() { return QStringLiteral("127.0.0.1:%1").arg(freePort(false)); }

// The built-in English text, with the address exactly as it was configured; the tests compare it
// literally.
QString processing(const QString &address) { return QStringLiteral("Processing server ") + address; }

// Loopback answers are measured within a few milliseconds, even on a loaded machine.
constexpr double kLoopbackError = 0.05;

// The same event text, a stated difference within the loopback error of the expected one.
bool sameEvent(const QString &got, const QString &expected)
{
    // NaN marks an expected text that states no difference, and such texts must match to the
    // letter. If only the text received gives NaN, the comparison below is false, so the mismatch
    // is still noticed.
    const double e = statedDifference(expected);
    return std::isnan(e) ? got == expected : std::abs(statedDifference(got) - e) <= kLoopbackError;
}

// Fixture for runs inside this process. A test calls makeEngine() with settings, then run() or
// Start(), and reads what came out in messages, in clock->requests and in the log file below the
// scoped user folders.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { InitDefaultStrings(); }
    void TearDown() override
    {
        // The engine goes while the strings, the options and the message list still exist. The
        // close hook and the loader mode are global state, and a hook may refer to a local
        // variable of the test, so both are put back before the next test.
        engine.reset();
        FreeStrings();
        strings::SetCloseMainWindow({});
        strings::SetLoaderMode(false);
    }

    // A fresh engine on settings; every report lands in messages.
    void makeEngine(std::unique_ptr<TSyncEngineOptions> o)
    {
        // When a test calls this again, the old options go before the old engine, the same order
        // that EngineGoneDuringAQueryHearsNothingMore goes through. messages is not cleared here:
        // a test that loops clears it itself or counts the sum.
        options = std::move(o);
        auto c = std::make_unique<RecordingClock>();
        // The engine takes ownership of the clock. This plain pointer is valid until the engine is
        // replaced or reset, and a new engine starts with an empty list of requests.
        clock = c.get();
        engine = std::make_unique<TTimeSyncEngine>(std::move(c));
        engine->SetOptions(options.get());
        // Besides the text, notes whether apSyncRun was active at the moment of the report, which
        // can't be seen any more once the run is over.
        engine->OnMessage = [this](const QString &text) {
            messages << text;
            syncRunDuringReport << strings::ActiveParts().contains(strings::apSyncRun);
        };
    }

    void run(bool adjust)
    {
        // Returns when the run has ended or after 20 seconds. A failed assertion here leaves only
        // this helper and the test goes on, so tests check the number of messages before they
        // index into them.
        engine->Start(adjust);
        ASSERT_TRUE(waitForRunEnd(*engine)) << messages.join('\n').toStdString();
    }

    QString logPath() const { return sync::EventLog::defaultPath(); }

    ScopedUserDirs dirs; // the log goes below its state folder
    std::unique_ptr<TSyncEngineOptions> options;
    RecordingClock *clock = nullptr;
    std::unique_ptr<TTimeSyncEngine> engine;
    QStringList messages;
    QList<bool> syncRunDuringReport;
};

TEST(EngineWorkOrder, ProxyReachesOnlyTheTimeProtocolAndOnlyWhenUsed)
{
    using P = options::TProxyOptions;
    using V = platform::SocksVersion;
    // Three outcomes are told apart: a query through a proxy, a query without one, and no query at
    // all. A proxy port outside 1 to 65535 gives the last, so a proxy that is wanted but unusable
    // does not turn into a direct connection.
    const struct {
        const char *name;
        TSyncEngineOptions::TExactTimeSource source;
        bool use;
        P::TSocksVersion version;
        int port;
        bool auth;
        std::optional<V> expected; // nothing: no proxy
        bool sendable = true;
    } cases[] = {
        {"time, socks4", TSyncEngineOptions::etsTimeServer, true, P::svSocks4, 1080, false, V::Socks4},
        {"lan, socks4a", TSyncEngineOptions::etsLANTimeServer, true, P::svSocks4A, 1081, false, V::Socks4A},
        {"time, socks5 with a password", TSyncEngineOptions::etsTimeServer, true, P::svSocks5, 65535, true, V::Socks5},
        {"proxy switched off", TSyncEngineOptions::etsTimeServer, false, P::svSocks5, 1080, true, {}},
        {"no socks version", TSyncEngineOptions::etsTimeServer, true, P::svNoSocks, 1080, false, {}},
        {"sntp never uses one", TSyncEngineOptions::etsSNTPServer, true, P::svSocks5, 1080, false, {}},
        {"port 0", TSyncEngineOptions::etsTimeServer, true, P::svSocks5, 0, false, {}, false},
        {"port past 65535", TSyncEngineOptions::etsTimeServer, true, P::svSocks5, 65536, false, {}, false},
    };
    for (const auto &c : cases) {
        auto order = options::TZintOptions::Create<options::TSyncThreadOptions>();
        order->ServerAddress = "time.example:37";
        order->ExactTimeSource = c.source;
        P &p = *order->ProxyOptions;
        p.UseProxy = c.use;
        p.SocksVersion = c.version;
        p.Host = "proxy.example";
        p.Port = c.port;
        p.SocksAuthentication = c.auth ? P::saUsernamePassword : P::saNoAuthentication;
        // Set in every case, with or without authentication, so that the checks below can show
        // that the name and password are left out when authentication is off.
        p.Username = "user";
        p.Password = "p:w@d";
        const auto q = sync::timeQueryFor(*order);
        ASSERT_EQ(q.has_value(), c.sendable) << c.name;
        if (!q)
            continue;
        EXPECT_EQ(q->address, "time.example:37") << c.name;
        EXPECT_EQ(q->protocol, c.source == TSyncEngineOptions::etsSNTPServer ? sync::TimeProtocol::Sntp
                                                                             : sync::TimeProtocol::Time)
            << c.name;
        ASSERT_EQ(q->proxy.has_value(), c.expected.has_value()) << c.name;
        if (!q->proxy)
            continue;
        EXPECT_EQ(q->proxy->version, *c.expected) << c.name;
        EXPECT_EQ(q->proxy->host, "proxy.example") << c.name;
        EXPECT_EQ(q->proxy->port, c.port) << c.name;
        EXPECT_EQ(q->proxy->authenticate, c.auth) << c.name;
        EXPECT_EQ(q->proxy->username, c.auth ? "user" : "") << c.name << ": sent only with authentication";
        EXPECT_EQ(q->proxy->password, c.auth ? "p:w@d" : "") << c.name;
    }
}

// A stored password whose key file others may read does not open: the worker's copy of the
// settings still knows it, and the tunnel is refused before anything reaches the proxy.
TEST(EngineWorkOrder, AProxyPasswordThatDoesNotOpenIsNeverSentEmpty)
{
    using P = options::TProxyOptions;
    ScopedUserDirs dirs;
    // The proxy is a silent listener, since nothing but its connection count matters: 0 at the end
    // proves that the worker gave up before connecting.
    HostileTimePeer proxy(TimeB::Silent);
    ASSERT_TRUE(proxy.ok());
    auto saved = options::TZintOptions::CreateAt<TSyncEngineOptions>(options::HKEY_CURRENT_USER, options::kSyncEngineKey);
    P &p = *saved->ProxyOptions;
    p.UseProxy = true;
    p.SocksVersion = P::svSocks5;
    p.Host = "127.0.0.1";
    p.Port = proxy.port();
    p.SocksAuthentication = P::saUsernamePassword;
    p.Username = "alice";
    p.Password = "S3cret";
    ASSERT_TRUE(saved->Save().ok());
    const QString keyFile = platform::defaultSecretKeyFile();
    // The key file exists once Save() has succeeded. Read permission for others is all that
    // changes; the stored settings stay as they were.
    ASSERT_TRUE(QFile::setPermissions(keyFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));

    auto loaded = options::TZintOptions::CreateAt<TSyncEngineOptions>(options::HKEY_CURRENT_USER, options::kSyncEngineKey);
    // Load() reports the failure but leaves the other proxy settings usable. CopyFrom() must carry
    // over that the password did not open, or the worker would see an ordinary empty one and could
    // send it.
    EXPECT_FALSE(loaded->Load().ok());
    auto order = options::TZintOptions::Create<options::TSyncThreadOptions>();
    order->ServerAddress = closedTcpAddress();
    order->ExactTimeSource = TSyncEngineOptions::etsTimeServer;
    order->ProxyOptions->CopyFrom(*loaded->ProxyOptions);
    sync::TTimeSyncThread worker(*order);
    worker.start();
    // The worker runs without an engine here, so the test waits for the thread itself, for no
    // longer than the longest query can take.
    ASSERT_TRUE(worker.wait(QDeadlineTimer(sync::TTimeSyncThread::longestQuery())));
    ASSERT_TRUE(worker.Failure().has_value());
    // The failure has to be of the proxy kind and name the key file, which tells the user what to
    // repair. A failure to reach the closed server address would not meet these checks.
    EXPECT_EQ(worker.Failure()->code, sync::FailureKind::Proxy);
    EXPECT_TRUE(worker.Failure()->message.contains(keyFile)) << worker.Failure()->message.toStdString();
    EXPECT_EQ(proxy.connections(), 0);
}

// The list is asked in order until a server answers. The dead one costs a "Processing server" line
// and no error text of its own, and the first answer ends the run, so the third peer sees no
// connection.
TEST_F(EngineTest, DeadFirstServerThenLiveSecondAndTheThirdIsNotAsked)
{
    HostileTimePeer live(TimeB::Good, 5s), third(TimeB::Good, 5s);
    ASSERT_TRUE(live.ok() && third.ok());
    const QString dead = closedTcpAddress();
    makeEngine(engineOptions(TSyncEngineOptions::etsTimeServer, {{true, dead}, {true, live.address()}, {true, third.address()}}));
    run(false);
    ASSERT_EQ(messages.size(), 3) << messages.join('\n').toStdString();
    EXPECT_EQ(messages[0], processing(dead));
    EXPECT_EQ(messages[1], processing(live.address()));
    // Whole seconds from the peer, less our fraction of a second.
    EXPECT_NEAR(statedDifference(messages[2]), 4.5, 0.51) << messages[2].toStdString();
    EXPECT_EQ(third.connections(), 0);
    EXPECT_TRUE(engine->HasResult());
    // The engine keeps the difference in days, hence the factor 86400. The peer is 5 s ahead but
    // sends whole seconds: asked at a fraction of 0.3 s it yields 4.7 s, so the values range from
    // 4 to 5 around 4.5.
    EXPECT_NEAR(engine->TimeDifference() * 86400, 4.5, 0.6);
    EXPECT_TRUE(clock->requests.empty()) << "Start(false) must not set the clock";
    EXPECT_EQ(syncRunDuringReport, QList<bool>({true, true, true}));
    EXPECT_FALSE(strings::ActiveParts().contains(strings::apSyncRun));
}

// With no active server there is nothing to wait for: the run is over when Start() returns,
// without the event loop having turned. Adjustment is asked for, to show that a failed run leaves
// the clock alone.
TEST_F(EngineTest, NoActiveServerFailsAtOnceAndLetsAnIdleLoaderClose)
{
    HostileSntpPeer unused(SntpB::Good);
    ASSERT_TRUE(unused.ok());
    const struct {
        const char *name;
        std::vector<ServerEntry> servers;
    } cases[] = {
        {"empty list", {}},
        {"all inactive", {{false, unused.address()}, {false, closedTcpAddress()}}},
    };
    for (const auto &c : cases) {
        messages.clear();
        syncRunDuringReport.clear();
        makeEngine(engineOptions(TSyncEngineOptions::etsSNTPServer, c.servers));
        strings::SetLoaderMode(true);
        // In loader mode the program closes once no part is active. The engine must hold apSyncRun
        // while it reports and then let go of it, which calls the hook exactly once; letting go
        // earlier would close the window before the text is out.
        int closes = 0;
        strings::SetCloseMainWindow([&] { ++closes; });
        engine->Start(true);
        EXPECT_FALSE(engine->Busy()) << c.name;
        EXPECT_EQ(messages, QStringList{"Failed to get atomic time"}) << c.name;
        EXPECT_EQ(syncRunDuringReport, QList<bool>{true}) << c.name << ": apSyncRun held while reporting";
        EXPECT_FALSE(strings::ActiveParts().contains(strings::apSyncRun)) << c.name;
        EXPECT_EQ(closes, 1) << c.name;
        EXPECT_FALSE(engine->HasResult()) << c.name;
        EXPECT_TRUE(clock->requests.empty()) << c.name;
    }
    // The inactive entry points to a peer that would have answered, so zero requests show that it
    // was skipped and not merely unreachable.
    EXPECT_EQ(unused.requests(), 0);
}

TEST_F(EngineTest, AbortDuringAQueryStillTakesAndAppliesItsAnswer)
{
    HostileSntpPeer first(SntpB::Good, 2000ms), second(SntpB::Good, 2000ms);
    ASSERT_TRUE(first.ok() && second.ok());
    makeEngine(engineOptions(TSyncEngineOptions::etsSNTPServer, {{true, first.address()}, {true, second.address()}}));
    engine->Start(true);
    // Abort() keeps further servers from being asked but does not stop the query already under
    // way, so the engine stays busy. The event loop has not run since Start(), hence the answer
    // can't have been taken yet.
    engine->Abort(); // the first query is under way on its worker
    EXPECT_TRUE(engine->Busy());
    ASSERT_TRUE(waitForRunEnd(*engine));
    ASSERT_EQ(messages.size(), 3) << messages.join('\n').toStdString();
    EXPECT_EQ(messages[0], processing(first.address()));
    EXPECT_NEAR(statedDifference(messages[1]), 2.0, kLoopbackError) << messages[1].toStdString();
    EXPECT_EQ(messages[2], "Local time was successfully adjusted");
    EXPECT_EQ(second.requests(), 0);
    EXPECT_EQ(clock->requests.size(), 1u);
    // The run was started with adjustment and keeps it after the abort. A successful adjustment
    // uses the difference up, which is why no result is left.
    EXPECT_FALSE(engine->HasResult()) << "applied";
}

TEST_F(EngineTest, DifferenceIsRoundedOnceToMilliseconds)
{
    // The text follows the measured difference, which lies within a millisecond of the peer's.
    const std::chrono::milliseconds offsets[] = {1250ms, -4ms, -3600999ms, 2000ms};
    for (const auto offset : offsets) {
        HostileSntpPeer peer(SntpB::Good, offset);
        ASSERT_TRUE(peer.ok());
        messages.clear();
        makeEngine(engineOptions(TSyncEngineOptions::etsSNTPServer, {{true, peer.address()}}));
        run(false);
        // The expected text is built from what the engine measured and not from the peer's offset,
        // because the measurement may differ by a millisecond and change the last digit.
        const double seconds = engine->TimeDifference() * 86400;
        EXPECT_NEAR(seconds, offset.count() / 1000.0, kLoopbackError);
        // Rounds the whole amount before splitting it. 1.9996 s becomes 2000 ms and reads "2.000";
        // splitting first would round the fraction to 1000 and lose the carry. -3600.999 s becomes
        // 3600999 and reads "-3600.999".
        const long long millis = std::llround(std::abs(seconds) * 1000);
        const QString expected = QStringLiteral("Time Difference = %1%2.%3 s")
                                     .arg(seconds < 0 ? "-" : "+")
                                     .arg(millis / 1000)
                                     .arg(millis % 1000, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(messages, QStringList({processing(peer.address()), expected}));
    }
}

TEST_F(EngineTest, LogEventsOffCreatesOrChangesNoFile)
{
    HostileSntpPeer kiss(SntpB::KissOfDeath), good(SntpB::Good, 3000ms);
    ASSERT_TRUE(kiss.ok() && good.ok());
    // The first pass has no log and no folder, the second an earlier log that must keep its
    // content and its time of change.
    for (bool existing : {false, true}) {
        QFile::remove(logPath());
        if (existing) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(logPath()).path()));
            QFile f(logPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[earlier] line\n");
        }
        const QDateTime before = QFileInfo(logPath()).lastModified();
        makeEngine(engineOptions(TSyncEngineOptions::etsSNTPServer, {{true, kiss.address()}, {true, good.address()}}));
        run(true);
        // A pass gives four messages: two servers processed, the difference and the adjustment.
        // The list is not cleared between the passes, so the second ends at eight.
        ASSERT_EQ(messages.size(), 4 * (existing ? 2 : 1)) << messages.join('\n').toStdString();
        if (!existing) {
            EXPECT_FALSE(QFileInfo::exists(logPath()));
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(logPath()).path())) << "not even the folder";
            continue;
        }
        QFile f(logPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "[earlier] line\n");
        EXPECT_EQ(QFileInfo(logPath()).lastModified(), before);
    }
}

TEST_F(EngineTest, LogOfARunHoldsItsEventsInOrder)
{
    HostileSntpPeer kiss(SntpB::KissOfDeath), good(SntpB::Good, 3000ms);
    ASSERT_TRUE(kiss.ok() && good.ok());
    const struct {
        const char *name;
        std::vector<ServerEntry> servers;
        bool adjust;
        // lines is what the log must hold, reported how many texts reach the listener. They differ
        // for the kiss-of-death: its line is logged but not reported, so four lines go with three
        // messages.
        QStringList lines; // after the stamp
        int reported;      // how many of them the listener got
    } cases[] = {
        {"answer and adjustment", {{true, good.address()}}, true,
         {processing(good.address()), "Time Difference = +3.000 s", "Local time was successfully adjusted"}, 3},
        {"kiss-of-death, then an answer", {{true, kiss.address()}, {true, good.address()}}, false,
         {processing(kiss.address()), "Server " + kiss.address() + " sent the kiss-of-death code RATE",
          processing(good.address()), "Time Difference = +3.000 s"},
         3},
        {"nothing to ask", {}, true, {"Failed to get atomic time"}, 1},
    };
    // A log of an earlier run and an absent state folder: both give a fresh log.
    for (bool earlier : {true, false}) {
        for (const auto &c : cases) {
            if (earlier) {
                QDir().mkpath(QFileInfo(logPath()).path());
                QFile f(logPath());
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("[earlier] Processing server elsewhere\n");
            } else {
                // Removes the folder along with the log, so the engine has to create both; the
                // permission check further down then looks at a folder that the engine made.
                QDir(QFileInfo(logPath()).path()).removeRecursively();
            }
            messages.clear();
            makeEngine(engineOptions(TSyncEngineOptions::etsSNTPServer, c.servers, true));
            run(c.adjust);
            EXPECT_EQ(messages.size(), c.reported) << c.name;
            QFile f(logPath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
            const QStringList got = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
            // The exact count also proves that the line of the earlier run is gone: a log that was
            // appended to would hold one line more.
            ASSERT_EQ(got.size(), c.lines.size()) << c.name << ":\n" << got.join('\n').toStdString();
            static const QRegularExpression line("^\\[([^\\]]+)\\] (.*)$");
            QStringList texts;
            for (int i = 0; i < got.size(); ++i) {
                const auto m = line.match(got[i]);
                ASSERT_TRUE(m.hasMatch()) << got[i].toStdString();
                texts << m.captured(2);
                EXPECT_TRUE(sameEvent(texts[i], c.lines[i])) << c.name << ": " << got[i].toStdString();
            }
            // The pattern drops the kiss-of-death line and keeps the others, which must equal the
            // reported texts letter for letter. The tolerance of sameEvent() is not needed, since
            // both come from the same run.
            EXPECT_EQ(texts.filter(QRegularExpression("^(?!Server .* sent the kiss)")), messages)
                << c.name << ": the listener gets what is logged";
            if (!earlier) {
                const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                    | QFile::WriteOther | QFile::ExeOther;
                EXPECT_FALSE(QFileInfo(QFileInfo(logPath()).path()).permissions() & others) << "made for the owner only";
            }
        }
    }
}

TEST_F(EngineTest, LogWriteFailuresGoToTheSyncCategoryAndTheRunGoesOn)
{
    // A folder where the log should be: the reset and the run's one line both fail.
    ASSERT_TRUE(QDir().mkpath(logPath()));
    // Checked before the capture begins, because the rules given to it switch the category on.
    EXPECT_FALSE(sync::lcSync().isInfoEnabled()) << "silent unless the logging rules ask for it";
    const CapturedMessages captured(QStringLiteral("quorvel.*=true"));
    makeEngine(engineOptions(TSyncEngineOptions::etsSNTPServer, {}, true));
    run(false);
    EXPECT_EQ(messages, QStringList{"Failed to get atomic time"});
    const auto failures = captured.containing(logPath());
    // The server list is empty, so the run writes a single line. Together with the reset at its
    // start that makes two failed writes, while the listener still gets its text.
    ASSERT_EQ(failures.size(), 2u);
    for (const auto &m : failures) {
        EXPECT_EQ(m.category, "quorvel.sync");
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("cannot write the event log '%1': ").arg(logPath())))
            << m.text.toStdString();
    }
}

TEST_F(EngineTest, RefusedRepliesGoToTheSyncCategoryWithTheirCheckAndAreNotSet)
{
    // Each behaviour is paired with the check that must refuse it. The log text has to begin with
    // the server and that reason, so a reply refused by some other check fails the test.
    const struct {
        SntpB behaviour;
        const char *check;
    } cases[] = {
        {SntpB::ReceiveOne, "receive timestamp is after the transmit timestamp"},
        {SntpB::HeldTooLong, "round-trip delay is negative"},
        {SntpB::RootDistanceMax, "server's root distance (root delay / 2 + root dispersion) is 3 s or more"},
        {SntpB::Version0, "reply version is not 1 to 4"},
    };
    for (const auto &c : cases) {
        HostileSntpPeer bad(c.behaviour), good(SntpB::Good, 3000ms);
        ASSERT_TRUE(bad.ok() && good.ok());
        const CapturedMessages captured(QStringLiteral("quorvel.*=true"));
        messages.clear();
        makeEngine(engineOptions(TSyncEngineOptions::etsSNTPServer, {{true, bad.address()}, {true, good.address()}}));
        run(true);
        const auto refused = captured.containing(bad.address());
        ASSERT_EQ(refused.size(), 1u) << c.check;
        EXPECT_EQ(refused[0].category, "quorvel.sync");
        EXPECT_TRUE(refused[0].text.startsWith(QStringLiteral("server %1: %2").arg(bad.address(), c.check)))
            << refused[0].text.toStdString();
        // Two servers processed, the difference and the adjustment. The refusal is not among them:
        // it goes to the logging category alone.
        ASSERT_EQ(messages.size(), 4) << messages.join('\n').toStdString();
        EXPECT_TRUE(sameEvent(messages[2], "Time Difference = +3.000 s")) << messages[2].toStdString();
        ASSERT_EQ(clock->requests.size(), 1u) << c.check;
        // A single request, about 3 s ahead of now, can only stem from the good peer. The clock is
        // read again here, some time after the request, so the limit is a wide 1 s.
        EXPECT_LT(std::chrono::abs(clock->requests[0] - platform::utcNow() - 3s), 1s) << c.check;
    }
}

TEST_F(EngineTest, ClockIsSetToNowPlusWhatTheAdjustMethodApplies)
{
    using M = TSyncEngineOptions::TTimeAdjustMethod;
    // These offsets are applied whole at whatever time the test runs: under 30 min for minutes and
    // seconds, under 12 h for the time only, and without limit for date and time.
    const struct {
        const char *name;
        M method;
        std::chrono::milliseconds offset;
        std::chrono::milliseconds applied;
    } cases[] = {
        // Differences that keep the date or the hour depend on the time of day: the clock
        // recorder's test (EngineProcessTest) places them at chosen moments.
        {"date and time, more than an hour", M::tamDateAndTime, 5110000ms, 5110000ms},
        {"minutes and seconds, 40 s back", M::tamMinutesAndSecondsOnly, -40000ms, -40000ms},
        {"minutes and seconds, 25 min ahead", M::tamMinutesAndSecondsOnly, 1500000ms, 1500000ms},
        {"time only, 11 h behind", M::tamTimeOnly, -39600000ms, -39600000ms},
    };
    for (const auto &c : cases) {
        HostileSntpPeer peer(SntpB::Good, c.offset);
        ASSERT_TRUE(peer.ok());
        messages.clear();
        auto o = engineOptions(TSyncEngineOptions::etsSNTPServer, {{true, peer.address()}});
        o->TimeAdjustMethod = c.method;
        makeEngine(std::move(o));
        // The engine adds the difference to a time that it reads between these two readings. The
        // target is therefore at least before + applied and at most after + applied, give or take
        // 20 ms for the measurement.
        const auto before = platform::utcNow();
        run(true);
        const auto after = platform::utcNow();
        ASSERT_EQ(clock->requests.size(), 1u) << c.name;
        const auto target = clock->requests[0];
        EXPECT_GE(target - before, c.applied - 20ms) << c.name;
        EXPECT_LE(target - after, c.applied + 20ms) << c.name;
        EXPECT_EQ(messages.last(), "Local time was successfully adjusted") << c.name;
        // The successful run has consumed the difference, so a further AdjustTime() returns false
        // and sends no request. Otherwise the same correction would be applied twice.
        EXPECT_FALSE(engine->AdjustTime()) << c.name << ": the difference was used up";
        EXPECT_EQ(clock->requests.size(), 1u) << c.name;
    }
}

TEST_F(EngineTest, RefusedClockIsReportedAndTheDifferenceKept)
{
    HostileSntpPeer peer(SntpB::Good, 7000ms);
    ASSERT_TRUE(peer.ok());
    makeEngine(engineOptions(TSyncEngineOptions::etsSNTPServer, {{true, peer.address()}}, true));
    // The setter's own words are appended to the report. The clock is made to refuse before the
    // run starts, because the run sets it as soon as the answer is in.
    clock->answer = platform::ClockSetResult{platform::ClockSetError::Failed, "Operation not permitted"};
    run(true);
    ASSERT_EQ(messages.size(), 3) << messages.join('\n').toStdString();
    EXPECT_TRUE(sameEvent(messages[1], "Time Difference = +7.000 s")) << messages[1].toStdString();
    EXPECT_EQ(messages[2], "Local time could not be adjusted: Operation not permitted");
    EXPECT_TRUE(engine->HasResult());
    // Refused again, and the difference is still kept. The requests add up to three: the run, this
    // attempt and the one below that succeeds and clears the result.
    EXPECT_FALSE(engine->AdjustTime());
    clock->answer = platform::ClockSetResult::success();
    EXPECT_TRUE(engine->AdjustTime()) << "the user can try again";
    EXPECT_FALSE(engine->HasResult());
    EXPECT_EQ(clock->requests.size(), 3u);
    EXPECT_EQ(messages.last(), "Local time was successfully adjusted");
    EXPECT_EQ(messages.filter("successfully").size(), 1);
}

TEST_F(EngineTest, ClockLeftToAutomaticSynchronisationNamesTheWayOut)
{
    HostileSntpPeer peer(SntpB::Good, 7000ms);
    ASSERT_TRUE(peer.ok());
    makeEngine(engineOptions(TSyncEngineOptions::etsSNTPServer, {{true, peer.address()}}));
    // This error has a text of its own that tells how to turn the automatic synchronisation off;
    // the words given by the setter do not appear in it. The result is kept, so the user can
    // adjust once that is done.
    clock->answer = {platform::ClockSetError::AutomaticSyncOn, "automatic time synchronisation is on"};
    run(true);
    ASSERT_EQ(messages.size(), 3) << messages.join('\n').toStdString();
    EXPECT_EQ(messages[2], QStringLiteral("Automatic time synchronisation is on, so the clock is left to it; turn it "
                                          "off to set the clock here (timedatectl set-ntp false)"));
    EXPECT_TRUE(engine->HasResult());
}

TEST_F(EngineTest, UndecodableTranslationGivesTheBuiltInText)
{
    QFile lng(dirs.path() + "/Broken.lng");
    ASSERT_TRUE(lng.open(QIODevice::WriteOnly));
    lng.write("[Common]\n00301=Server %s wird \\777 abgefragt\n00303=Fehler \\777\n");
    // Closed before loading, so that the content has left the file object's buffer and can be read
    // by name.
    lng.close();
    ASSERT_TRUE(LoadLanguageFile(lng.fileName()));
    const QString closed = closedTcpAddress();
    makeEngine(engineOptions(TSyncEngineOptions::etsTimeServer, {{true, closed}}, true));
    run(false);
    // The file loads although two of its entries hold an escape that can't be decoded. The
    // fallback is made per text when it is reported: both come out in English, and the one with a
    // server still gets its address filled in.
    EXPECT_EQ(messages, QStringList({processing(closed), "Failed to get atomic time"}));
}

TEST_F(EngineTest, StartWhileBusyOrWithoutSettingsDoesNothing)
{
    HostileSntpPeer peer(SntpB::Good, 1000ms);
    ASSERT_TRUE(peer.ok());
    makeEngine(engineOptions(TSyncEngineOptions::etsSNTPServer, {{true, peer.address()}}));
    engine->Start(false);
    // Ignored as a whole, including its wish to adjust. If it were queued there would be more than
    // two messages and a second request; if it altered the running order, the clock would be set.
    engine->Start(true);
    ASSERT_TRUE(waitForRunEnd(*engine));
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(clock->requests.empty()) << "the second Start changed the running order";
    EXPECT_EQ(peer.requests(), 1);

    messages.clear();
    // Without settings Start() returns silently. That differs from an empty server list, where the
    // run takes place and reports its failure.
    engine->SetOptions(nullptr);
    engine->Start(true);
    EXPECT_FALSE(engine->Busy());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EngineTest, StartAskedFromTheEndOfARunBeginsOnceThatRunHasEnded)
{
    HostileSntpPeer peer(SntpB::Good, 1500ms);
    ASSERT_TRUE(peer.ok());
    makeEngine(engineOptions(TSyncEngineOptions::etsSNTPServer, {{true, peer.address()}}));
    int runsEnded = 0;
    QList<bool> busyAtRunEnd;
    QObject::connect(engine.get(), &TTimeSyncEngine::RunEnded, [&] {
        ++runsEnded;
        busyAtRunEnd << engine->Busy();
    });
    // Kept because the assignment below replaces the fixture's listener. The new one calls it
    // first, so messages and syncRunDuringReport are still filled.
    const auto report = engine->OnMessage;
    engine->OnMessage = [&](const QString &text) {
        report(text);
        // Only the first run asks for another one; without the runsEnded condition each difference
        // would queue a new run and the test would not end.
        if (text.startsWith("Time Difference") && runsEnded == 0) {
            engine->Start(true); // the second run, adjusting
            engine->Start(false); // ignored like any start while one is pending
        }
    };
    engine->Start(false);
    waitForRunEnd(*engine); // returns at the first end, with the second run under way
    ASSERT_EQ(runsEnded, 1);
    EXPECT_TRUE(engine->Busy()) << "the second run begins right after the first one's end";
    ASSERT_TRUE(waitForRunEnd(*engine)) << messages.join('\n').toStdString();
    // Two messages from the first run, which does not adjust, and three from the second. A third
    // run, or an adjustment lost to the later Start(false), would change the count.
    ASSERT_EQ(messages.size(), 5) << messages.join('\n').toStdString();
    EXPECT_EQ(messages[0], processing(peer.address()));
    EXPECT_EQ(messages[2], processing(peer.address()));
    EXPECT_NEAR(statedDifference(messages[3]), 1.5, kLoopbackError);
    EXPECT_EQ(messages[4], "Local time was successfully adjusted") << "the queued start kept its adjustment";
    EXPECT_EQ(clock->requests.size(), 1u);
    EXPECT_EQ(syncRunDuringReport, QList<bool>({true, true, true, true, true}));
    // A queued start does not make the engine busy yet when RunEnded is sent, so a listener sees
    // the finished run as finished; the next one begins after that.
    EXPECT_EQ(busyAtRunEnd, QList<bool>({false, false}));
    EXPECT_EQ(runsEnded, 2);
    EXPECT_FALSE(strings::ActiveParts().contains(strings::apSyncRun));
    EXPECT_EQ(peer.requests(), 2);
}

TEST_F(EngineTest, EngineGoneDuringAQueryHearsNothingMore)
{
    HostileSntpPeer silent(SntpB::Silent);
    ASSERT_TRUE(silent.ok());
    makeEngine(engineOptions(TSyncEngineOptions::etsSNTPServer, {{true, silent.address()}, {true, silent.address()}}));
    engine->Start(true);
    // The settings root frees the options first, then the engine.
    options.reset();
    engine.reset();
    QEventLoop loop;
    // Turns the event loop for 200 ms so that anything the worker may have left in the queue would
    // be delivered now and show up in messages.
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(messages, QStringList{processing(silent.address())});
    // The same peer is listed twice, so a count of 1 shows that taking the engine down did not
    // move on to the second entry.
    EXPECT_EQ(silent.requests(), 1);
    EXPECT_FALSE(strings::ActiveParts().contains(strings::apSyncRun));
}

// A bad first reply counts as no answer: the next server is asked and its answer taken.
struct HostileCase {
    const char *name;
    // Chooses which of the two behaviours below is used. The other one is left at its default and
    // not read.
    bool sntp;
    SntpB sntpBehaviour;
    TimeB timeBehaviour;
};

class EngineHostileTest : public EngineTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(EngineHostileTest, NextServerIsAsked)
{
    const HostileCase &c = GetParam();
    const bool sntp = c.sntp;
    // Only the pair for the chosen protocol is created; the other two pointers stay null, so later
    // lines must choose by sntp before using one.
    std::unique_ptr<HostileSntpPeer> badSntp, goodSntp;
    std::unique_ptr<HostileTimePeer> badTime, goodTime;
    QString bad, good;
    if (sntp) {
        badSntp = std::make_unique<HostileSntpPeer>(c.sntpBehaviour);
        goodSntp = std::make_unique<HostileSntpPeer>(SntpB::Good, 7000ms);
        ASSERT_TRUE(badSntp->ok() && goodSntp->ok());
        bad = badSntp->address();
        good = goodSntp->address();
    } else {
        badTime = std::make_unique<HostileTimePeer>(c.timeBehaviour);
        goodTime = std::make_unique<HostileTimePeer>(TimeB::Good, 7s);
        ASSERT_TRUE(badTime->ok() && goodTime->ok());
        bad = badTime->address();
        good = goodTime->address();
    }
    // The time protocol cases go through the LAN list, so that this source is run against real
    // peers too.
    makeEngine(engineOptions(sntp ? TSyncEngineOptions::etsSNTPServer : TSyncEngineOptions::etsLANTimeServer,
                             {{true, bad}, {true, good}}));
    run(false);
    ASSERT_EQ(messages.size(), 3) << messages.join('\n').toStdString();
    EXPECT_EQ(messages[0], processing(bad));
    EXPECT_EQ(messages[1], processing(good));
    // SNTP carries fractions, so its difference is the full 7 s within the loopback error. The
    // time protocol gives whole seconds, which leaves 6 to 7 s depending on our own fraction.
    EXPECT_NEAR(statedDifference(messages[2]), sntp ? 7.0 : 6.5, sntp ? kLoopbackError : 0.51)
        << messages[2].toStdString();
    // The bad peer was really reached, and just once: a refused or missing reply is not followed
    // by a second attempt at the same server.
    EXPECT_EQ(sntp ? badSntp->requests() : badTime->connections(), 1);
}

// The last argument turns the name of a case into the end of the test's name, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, EngineHostileTest,
    ::testing::Values(HostileCase{"WrongOriginate", true, SntpB::WrongOriginate, {}},
                      HostileCase{"Short", true, SntpB::Short, {}},
                      HostileCase{"ZeroTransmit", true, SntpB::ZeroTransmit, {}},
                      HostileCase{"Stratum16", true, SntpB::Stratum16, {}},
                      HostileCase{"KissOfDeath", true, SntpB::KissOfDeath, {}},
                      HostileCase{"ClientMode", true, SntpB::ClientMode, {}},
                      HostileCase{"FromOtherPort", true, SntpB::FromOtherPort, {}},
                      HostileCase{"FromOtherAddress", true, SntpB::FromOtherAddress, {}},
                      HostileCase{"SntpSilent", true, SntpB::Silent, {}},
                      HostileCase{"FourZeroBytes", false, {}, TimeB::FourZeroBytes},
                      HostileCase{"CloseAfterTwo", false, {}, TimeB::CloseAfterTwo},
                      HostileCase{"FiveBytes", false, {}, TimeB::FiveBytes},
                      HostileCase{"TimeSilent", false, {}, TimeB::Silent}),
    [](const ::testing::TestParamInfo<HostileCase> &info) { return std::string(info.param.name); });

TEST_F(EngineTest, UnsynchronisedChronydIsPassedForASynchronisedOne)
{
    ChronyPeer unsynchronised, synchronised;
    START_OR_SKIP(unsynchronised, ChronyPeer::Options{false, {}});
    START_OR_SKIP(synchronised, ChronyPeer::Options{true, {}});
    // One server is given by its IPv4 address and the other by IPv6. The brackets are needed:
    // without them the port would be read as part of the IPv6 address and the default port would
    // be asked.
    const QString a = QStringLiteral("127.0.0.1:%1").arg(unsynchronised.port());
    const QString b = QStringLiteral("[::1]:%1").arg(synchronised.port());
    makeEngine(engineOptions(TSyncEngineOptions::etsSNTPServer, {{true, a}, {true, b}}));
    run(false);
    ASSERT_EQ(messages.size(), 3) << messages.join('\n').toStdString();
    EXPECT_EQ(messages[1], processing(b));
    // The same clock on both ends: well under a millisecond apart.
    EXPECT_NEAR(statedDifference(messages[2]), 0.0, kLoopbackError) << messages[2].toStdString();
}

} // namespace
