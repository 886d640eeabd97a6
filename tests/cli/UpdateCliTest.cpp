// quorvelctl update against python3's http.server: what it prints for each reply, through
// the stored HTTP proxy, and its exit statuses.
#include "options/ProgramOptions.h"
#include "options/SettingsKeys.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TestEnv.h"
#include "tests/support/peers/Peers.h"
#include "tests/sync/PeerSupport.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Runs quorvelctl update as a separate process against a local HTTP file server and checks its
// output, error text and exit status. The server address reaches the program through an
// environment setting, and extra arguments follow the subcommand. The first test rewrites one
// served file before each run. The second saves proxy settings first, because the child process
// can see only what has been stored.
ProcessResult update(const QString &server, const QStringList &args = {})
{
    return runProgram("quorvelctl", QStringList{"update"} + args, {"QUORVEL_UPDATE_SERVER=" + server});
}

} // namespace

TEST(CliUpdate, PrintsWhatTheMessageBoxWouldSay)
{
    ScopedUserDirs dirs;
    HttpFilePeer http;
    START_OR_SKIP(http);
    // The first line of the reply is a build number and the second a version name. 2111 brings the
    // offer and 2110 reports the latest version, while 2111 without a second line prints nothing
    // and still exits with 0.
    const struct {
        const char *name;
        QByteArray file;
        QString out;
    } cases[] = {
        {"newer with notes", "2111\n2.1\nFaster start\n",
         "Quorvel 2.1 is now available for download from the Quorvel web site\n\nFaster start\n\n"
         "We strongly recommend you to upgrade to this version as soon as possible.\n\n"
         "Would you like to upgrade to the latest version?\n" + http.baseUrl() + "/download/\n"},
        {"our build", "2110\n2.0\n", "You already have the latest version.\n"},
        {"one line", "2111\n", ""},
        {"control characters shown, not obeyed", "2111\n2.1\x1b[2J\n",
         "Quorvel 2.1\\x1b[2J is now available for download from the Quorvel web site\n\n\n"
         "We strongly recommend you to upgrade to this version as soon as possible.\n\n"
         "Would you like to upgrade to the latest version?\n" + http.baseUrl() + "/download/\n"},
    };
    for (const auto &c : cases) {
        // Each case replaces the same file, so it has to be served before the program runs.
        ASSERT_TRUE(http.serve("updateinfo2.txt", c.file));
        const ProcessResult r = update(http.baseUrl());
        EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.err.toStdString();
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_TRUE(r.err.isEmpty()) << c.name << "\n" << r.err.toStdString();
    }
}

TEST(CliUpdate, GoesThroughTheStoredProxyAndFailsWithText404)
{
    ScopedUserDirs dirs;
    HttpFilePeer http;
    TinyproxyPeer proxy;
    START_OR_SKIP(http);
    START_OR_SKIP(proxy, TinyproxyPeer::Options{});
    ASSERT_TRUE(http.serve("updateinfo2.txt", "2110\n2.0\n"));
    auto program = options::TZintOptions::CreateAt<options::TProgramOptions>(platform::HKEY_CURRENT_USER,
                                                                             options::SettingsKey("Program"));
    program->WebUpdateOptions->UseHTTPProxy = true;
    program->WebUpdateOptions->HTTPProxyServer = "127.0.0.1";
    program->WebUpdateOptions->HTTPProxyPort = proxy.port();
    ASSERT_TRUE(program->Save().ok());

    ProcessResult r = update(http.baseUrl());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "You already have the latest version.\n");
    // The printed text would be the same after a direct fetch, so the proxy's own count is what
    // proves the route. It also rules out a second request.
    EXPECT_EQ(proxy.requests(http.baseUrl() + "/updateinfo2.txt"), 1);

    // The proxy settings are still stored for this run. Only the start of the message is compared,
    // which leaves the detail after the program name free to vary.
    r = update(QStringLiteral("http://127.0.0.1:%1").arg(freePort(false)));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.startsWith("Couldn't get version information from server.\nquorvelctl: ")) << r.err.toStdString();

    r = update(http.baseUrl(), {"--now"});
    // Wrong usage exits with 2, which keeps it apart from the 1 of a failed fetch.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("update takes no arguments")) << r.err.toStdString();
}
