// One HTTP GET against python3's http.server and a silent listener on loopback: the bounds on
// time and size, redirects not followed, cancelling, and a proxy only when asked for.
#include "platform/net/HttpFetch.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/peers/Peers.h"
#include "tests/sync/PeerSupport.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;
using namespace std::chrono_literals;
using platform::HttpRequest;

namespace {

// Limits small enough for the tests to reach them: two seconds and 1024 bytes.
HttpRequest request(const QString &url)
{
    HttpRequest r;
    r.url = url;
    r.connectTimeout = 2000ms;
    r.totalTimeout = 2000ms;
    r.maxBytes = 1024;
    return r;
}

} // namespace

TEST(HttpFetch, BoundsAndRefusals)
{
    HttpFilePeer http;
    START_OR_SKIP(http);
    SilentTcpListener silent;
    ASSERT_TRUE(silent.ok());
    ASSERT_TRUE(http.serve("small.txt", "hello\n"));
    // One byte above the maxBytes of 1024 that request() sets.
    ASSERT_TRUE(http.serve("big.txt", QByteArray(1025, 'x')));
    // Asked for below without a trailing slash, which http.server answers with a 301 to the same
    // path with one. The test expects that status as the failure, so the redirect must not be
    // followed.
    ASSERT_TRUE(http.serve("folder/index.txt", "inside\n"));
    // Already true before the fetch starts. The request keeps only a pointer to it, so it must
    // outlive the calls in the loop.
    const std::atomic_bool cancelled{true};
    const struct {
        const char *name;
        HttpRequest request;
        const char *failure; // empty: the body is "hello\n"
    } cases[] = {
        {"a small file", request(http.baseUrl() + "/small.txt"), ""},
        {"one byte too many", request(http.baseUrl() + "/big.txt"), "longer than 1024 bytes"},
        {"a redirect", request(http.baseUrl() + "/folder"), "HTTP status 301"},
        {"not there", request(http.baseUrl() + "/absent.txt"), "404"},
        {"a silent server", request(QStringLiteral("http://127.0.0.1:%1/x").arg(silent.port())), "imed out"},
        {"cancelled", [&] { auto r = request(http.baseUrl() + "/small.txt"); r.cancel = &cancelled; return r; }(), "cancelled"},
        {"a bad proxy host",
         [&] { auto r = request(http.baseUrl() + "/small.txt"); r.proxy = platform::HttpProxy{"a b", 8080}; return r; }(),
         "invalid HTTP proxy host"},
    };
    // Failures are matched by a part of their message; "imed out" leaves off the first letter so
    // that either case fits.
    for (const auto &c : cases) {
        const auto r = platform::httpGet(c.request);
        if (*c.failure == '\0') {
            ASSERT_TRUE(r.ok()) << c.name << ": " << r.status().message.toStdString();
            EXPECT_EQ(*r, "hello\n") << c.name;
        } else {
            ASSERT_FALSE(r.ok()) << c.name;
            EXPECT_TRUE(r.status().message.contains(c.failure)) << c.name << ": " << r.status().message.toStdString();
        }
    }
}

// Every proxy variable points to a port where nothing listens, so a fetch that went by the
// environment would fail.
TEST(HttpFetch, TheEnvironmentsProxyIsNeverUsed)
{
    HttpFilePeer http;
    START_OR_SKIP(http);
    ASSERT_TRUE(http.serve("small.txt", "hello\n"));
    // A port that was free a moment ago, on loopback, so a wrong attempt is refused at once and
    // does not leave the machine.
    const QByteArray nowhere = QStringLiteral("http://127.0.0.1:%1").arg(freePort(false)).toUtf8();
    ScopedEnv lower("http_proxy", nowhere.constData()), upper("HTTPS_PROXY", nowhere.constData()),
        all("ALL_PROXY", nowhere.constData());
    const auto r = platform::httpGet(request(http.baseUrl() + "/small.txt"));
    ASSERT_TRUE(r.ok()) << r.status().message.toStdString();
    // The server's own count shows that the request reached it directly, and only once.
    EXPECT_EQ(http.requests("/small.txt"), 1);
}
