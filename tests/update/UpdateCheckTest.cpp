// The update check against python3's http.server, directly and through tinyproxy: the reply
// cases, what the silent and the interactive check tell, failures, and the check on its worker.
#include "options/ProgramOptions.h"
#include "strings/Localization.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/peers/Peers.h"
#include "tests/sync/PeerSupport.h"
#include "update/UpdateCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;
using options::TWebUpdateOptions;
using update::UpdateMessage;

namespace {

// Runs the update check against a local HTTP server and compares what it reports in silent and in
// interactive mode. The fixture starts the server, points QUORVEL_UPDATE_SERVER at it and creates
// fresh options; a test then changes the served file, the address or the proxy settings before it
// checks. The reply and failure tests call CheckForUpdates and get the message back directly. The
// worker tests start a TUpdateCheck and must run this thread's events, because the finished signal
// brings the outcome that way.
const QString kNewer = QStringLiteral("Quorvel %1 is now available for download from the Quorvel web site\n\n");
// Release notes go between kNewer and this text. The newline at its start leaves a blank line
// after notes that end in one.
const QString kAsk = QStringLiteral(
    "\nWe strongly recommend you to upgrade to this version as soon as possible.\n\n"
    "Would you like to upgrade to the latest version?");
const QString kLatest = QStringLiteral("You already have the latest version.");
const QString kNoInformation = QStringLiteral("Couldn't get version information from server.");

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        strings::InitDefaultStrings();
        START_OR_SKIP(http);
        useServer(http.baseUrl());
        options = options::TZintOptions::Create<TWebUpdateOptions>();
    }
    void TearDown() override { strings::FreeStrings(); }

    // emplace destroys the previous ScopedEnv before it makes the next, so two overrides of the
    // variable never overlap.
    void useServer(const QString &base) { server.emplace("QUORVEL_UPDATE_SERVER", base.toUtf8().constData()); }

    // Changes the current options only. The proxy stays in use until a test replaces the options
    // object.
    void useProxy(const TinyproxyPeer &proxy)
    {
        options->UseHTTPProxy = true;
        options->HTTPProxyServer = QStringLiteral("127.0.0.1");
        options->HTTPProxyPort = proxy.port();
    }

    // Members are destroyed in reverse order, so the environment override ends before the server
    // it points to goes away.
    HttpFilePeer http;
    std::optional<ScopedEnv> server;
    std::unique_ptr<TWebUpdateOptions> options;
};

} // namespace

TEST_F(UpdateCheckTest, RepliesDirectAndThroughTheProxy)
{
    TinyproxyPeer proxy;
    START_OR_SKIP(proxy, TinyproxyPeer::Options{});
    const struct {
        const char *name;
        QByteArray file;
        UpdateMessage::Kind interactive, silent;
        // Silent checks have no text column: for a newer version their text must equal this one,
        // and in the other cases only their kind is compared.
        QString text; // of the interactive check
    } cases[] = {
        {"newer, no notes", "2111\n2.1\n", UpdateMessage::NewerVersion, UpdateMessage::NewerVersion, kNewer.arg("2.1") + kAsk},
        {"newer with notes, CRLF", "2200\r\n3.0 beta\r\nFaster start\r\n\r\nFixed a crash\r\n", UpdateMessage::NewerVersion,
         UpdateMessage::NewerVersion, kNewer.arg("3.0 beta") + "Faster start\n\nFixed a crash\n" + kAsk},
        {"UTF-8 text", "2111\n2.1 Gr\xc3\xb6\xc3\x9f" "e\nSch\xc3\xb6ner\n", UpdateMessage::NewerVersion, UpdateMessage::NewerVersion,
         kNewer.arg(QString::fromUtf8("2.1 Gr\u00f6\u00dfe")) + QString::fromUtf8("Sch\u00f6ner\n") + kAsk},
        {"markup stays text", "2111\n<b>2.1</b>\n", UpdateMessage::NewerVersion, UpdateMessage::NewerVersion,
         kNewer.arg("<b>2.1</b>") + kAsk},
        {"our build", "2110\n2.0\n", UpdateMessage::LatestVersion, UpdateMessage::None, kLatest},
        {"older build", "2000\n1.9\nold notes\n", UpdateMessage::LatestVersion, UpdateMessage::None, kLatest},
        {"one line", "2111\n", UpdateMessage::None, UpdateMessage::None, {}},
        {"empty file", "", UpdateMessage::None, UpdateMessage::None, {}},
        {"not a number is build 0", "soon\n9.9\n", UpdateMessage::LatestVersion, UpdateMessage::None, kLatest},
    };
    // The direct pass has to come first, since nothing switches the proxy off again once useProxy
    // has run.
    for (const bool throughProxy : {false, true}) {
        if (throughProxy)
            useProxy(proxy);
        for (const auto &c : cases) {
            ASSERT_TRUE(http.serve("updateinfo2.txt", c.file));
            const std::string what = std::string(c.name) + (throughProxy ? " (proxy)" : " (direct)");
            const UpdateMessage interactive = update::CheckForUpdates(*options, true);
            EXPECT_EQ(interactive.kind, c.interactive) << what << ": " << interactive.reason.toStdString();
            EXPECT_EQ(interactive.text, c.text) << what;
            const UpdateMessage silent = update::CheckForUpdates(*options, false);
            EXPECT_EQ(silent.kind, c.silent) << what;
            if (c.interactive == UpdateMessage::NewerVersion) {
                EXPECT_EQ(interactive.downloadPage, http.baseUrl() + "/download/") << what;
                EXPECT_EQ(silent.text, interactive.text) << what;
            }
        }
    }
    // Nine replies, each asked for interactively and silently, make 18 checks per pass. The server
    // sees both passes, 36 requests, because proxied ones reach it too; the proxy sees only its
    // own 18.
    const int asked = int(std::size(cases)) * 2;
    EXPECT_EQ(http.requests("/updateinfo2.txt"), 2 * asked);
    EXPECT_EQ(proxy.requests(http.baseUrl() + "/updateinfo2.txt"), asked) << "half of the requests went through the proxy";
}

TEST_F(UpdateCheckTest, FailuresAreToldOnlyWhenInteractive)
{
    TinyproxyPeer guarded;
    START_OR_SKIP(guarded, TinyproxyPeer::Options{QStringLiteral("quorvel"), QStringLiteral("s3cret")});
    ASSERT_TRUE(http.serve("updateinfo2.txt", "2111\n2.1\n"));
    const quint16 closed = freePort(false);
    const struct {
        const char *name;
        std::function<void()> arrange;
        // Must occur somewhere in the interactive reason. The overlong reply is 9 + 71680 = 71689
        // bytes and starts like a valid newer version, so only its length can make it fail.
        const char *reason;
    } cases[] = {
        {"no such file", [&] { useServer(http.baseUrl() + "/nowhere"); }, "404"},
        {"nothing listens", [&] { useServer(QStringLiteral("http://127.0.0.1:%1").arg(closed)); }, "127.0.0.1"},
        {"proxy wants a password", [&] { useProxy(guarded); }, "407"},
        {"proxy port 0",
         [&] {
             // useProxy sets the real port, so the 0 has to be written after it.
             useProxy(guarded);
             options->HTTPProxyPort = 0;
         },
         "port 0"},
        {"reply too long", [&] { ASSERT_TRUE(http.serve("updateinfo2.txt", "2111\n2.1\n" + QByteArray(70 * 1024, 'x'))); },
         "longer than 65536 bytes"},
        {"not http", [&] { useServer("file:///etc"); }, "file"},
    };
    for (const auto &c : cases) {
        // Each case starts from working settings: new options without a proxy, the plain server
        // address and a short valid file. arrange runs last so that the one thing it breaks is not
        // overwritten.
        options = options::TZintOptions::Create<TWebUpdateOptions>();
        useServer(http.baseUrl());
        ASSERT_TRUE(http.serve("updateinfo2.txt", "2111\n2.1\n"));
        c.arrange();
        const UpdateMessage interactive = update::CheckForUpdates(*options, true);
        EXPECT_EQ(interactive.kind, UpdateMessage::Failed) << c.name;
        EXPECT_EQ(interactive.text, kNoInformation) << c.name;
        EXPECT_TRUE(interactive.reason.contains(c.reason)) << c.name << ": " << interactive.reason.toStdString();
        // The same failure again, now silent: it has to come back as None with no text, not as
        // Failed.
        const UpdateMessage silent = update::CheckForUpdates(*options, false);
        EXPECT_EQ(silent.kind, UpdateMessage::None) << c.name;
        EXPECT_TRUE(silent.text.isEmpty()) << c.name;
    }
    // Only the password case gets as far as this proxy, once interactively and once silently. The
    // port 0 case also names it but must not add to the count.
    EXPECT_EQ(guarded.requests(http.baseUrl() + "/updateinfo2.txt"), 2) << "the refusal came from the proxy";
}

TEST_F(UpdateCheckTest, ServerAddressComesFromTheEnvironmentWithoutTrailingSlash)
{
    // Both slashes have to go, or the file's URL below would contain a doubled one.
    useServer("http://127.0.0.1:8080//");
    EXPECT_EQ(update::updateServer(), "http://127.0.0.1:8080");
    EXPECT_EQ(update::updateInfoUrl(update::updateServer()), "http://127.0.0.1:8080/updateinfo2.txt");
    server.emplace("QUORVEL_UPDATE_SERVER", nullptr);
    // Only the start is compared, so the test holds for whichever http or https address is built
    // in.
    EXPECT_TRUE(update::updateServer().startsWith("http")) << "the build's address";
}

TEST_F(UpdateCheckTest, TheCheckRunsOnItsWorkerOneAtATime)
{
    ASSERT_TRUE(http.serve("updateinfo2.txt", "2111\n2.1\n"));
    update::TUpdateCheck check;
    std::vector<UpdateMessage> heard;
    QObject::connect(&check, &update::TUpdateCheck::finished, [&](const UpdateMessage &m) { heard.push_back(m); });
    ASSERT_TRUE(check.Start(*options, true));
    EXPECT_FALSE(check.Start(*options, true)) << "one check at a time";
    EXPECT_TRUE(heard.empty()) << "Start does not wait for the server";
    QEventLoop loop;
    // Connecting after Start loses nothing: the outcome waits for this thread's events, which
    // first run in exec below.
    QObject::connect(&check, &update::TUpdateCheck::finished, &loop, &QEventLoop::quit);
    // Ends the loop if no outcome arrives, so the test fails on the count below instead of
    // hanging.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, UpdateMessage::NewerVersion);
    EXPECT_FALSE(check.Busy());
    EXPECT_TRUE(check.Start(*options, false)) << "free again once it has told";
}

TEST_F(UpdateCheckTest, AskingWhileASilentCheckRunsGetsTheInteractiveAnswer)
{
    // The served build is the current one because the two modes differ there: silent gives None,
    // interactive gives LatestVersion. A newer version would be told in both and prove nothing.
    ASSERT_TRUE(http.serve("updateinfo2.txt", "2110\n2.0\n"));
    const struct {
        const char *name;
        // Appended to the server address; "/nowhere" leads to a missing file and so to a failed
        // check.
        const char *folder; // on the server
        bool first, second; // interactive
        UpdateMessage::Kind told;
        QString text;
    } cases[] = {
        {"silent, then asked: latest", "", false, true, UpdateMessage::LatestVersion, kLatest},
        {"silent, then asked: failed", "/nowhere", false, true, UpdateMessage::Failed, kNoInformation},
        {"asked, then silent: still told", "", true, false, UpdateMessage::LatestVersion, kLatest},
        {"silent twice: nothing", "", false, false, UpdateMessage::None, {}},
    };
    for (const auto &c : cases) {
        useServer(http.baseUrl() + c.folder);
        // A new object for each case, so an interactive request from an earlier case cannot affect
        // this one.
        update::TUpdateCheck check;
        std::vector<UpdateMessage> heard;
        QEventLoop loop;
        QObject::connect(&check, &update::TUpdateCheck::finished, [&](const UpdateMessage &m) {
            heard.push_back(m);
            loop.quit();
        });
        ASSERT_TRUE(check.Start(*options, c.first)) << c.name;
        // The outcome comes through this thread's events, so the second request always
        // finds the first one under way.
        EXPECT_FALSE(check.Start(*options, c.second)) << c.name << ": no second check starts";
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        // Two requests give one outcome, and finished is emitted even when there is nothing to
        // tell, as in the last case.
        ASSERT_EQ(heard.size(), 1u) << c.name;
        EXPECT_EQ(heard[0].kind, c.told) << c.name;
        EXPECT_EQ(heard[0].text, c.text) << c.name;
    }
}

TEST_F(UpdateCheckTest, ASilentServerHoldsUpNothingAndGoingAwayEndsTheCheck)
{
    SilentTcpListener silent;
    ASSERT_TRUE(silent.ok());
    useServer(QStringLiteral("http://127.0.0.1:%1").arg(silent.port()));
    QElapsedTimer elapsed;
    elapsed.start();
    {
        update::TUpdateCheck check;
        bool told = false;
        QObject::connect(&check, &update::TUpdateCheck::finished, [&] { told = true; });
        ASSERT_TRUE(check.Start(*options, true));
        bool ticked = false;
        // Gives an outcome 300 ms to show up. The loop ends only after the timer has fired, so the
        // lambda never outlives the flag it refers to.
        QTimer::singleShot(300, [&] { ticked = true; });
        while (!ticked)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        EXPECT_TRUE(check.Busy());
        EXPECT_FALSE(told);
        // Restarted just before the scope closes, so the time measured is that of destroying the
        // running check, without the 300 ms above.
        elapsed.restart();
    }
    EXPECT_LT(elapsed.elapsed(), 10000) << "cancelled, not waited out to the 30 s time-out";
}
