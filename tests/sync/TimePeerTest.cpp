// The RFC 868 client against xinetd's time service and against our hostile peer.
#include "tests/support/peers/HostilePeer.h"
#include "tests/support/peers/Peers.h"
#include "tests/sync/PeerSupport.h"

using namespace quorvel::sync;
using namespace quorvel::test;
using namespace std::chrono_literals;

TEST(TimeClient, XinetdAndXinetdOneHourAhead)
{
    XinetdTimePeer plain, ahead;
    START_OR_SKIP(plain);
    START_OR_SKIP(ahead, "+3600");
    const QueryResult now = queryTimeProtocol(QStringLiteral("127.0.0.1:%1").arg(plain.port()), std::nullopt);
    ASSERT_TRUE(now.ok()) << describeResult(now);
    // Whole seconds from the server, truncated: up to one second behind.
    EXPECT_GT(offsetSeconds(now), -1.1) << describeResult(now);
    EXPECT_LT(offsetSeconds(now), 0.1) << describeResult(now);
    const QueryResult later = queryTimeProtocol(QStringLiteral("localhost:%1").arg(ahead.port()), std::nullopt);
    ASSERT_TRUE(later.ok()) << describeResult(later);
    EXPECT_GT(offsetSeconds(later), 3600 - 1.1) << describeResult(later);
    EXPECT_LT(offsetSeconds(later), 3600 + 0.1) << describeResult(later);
}

TEST(TimeClient, XinetdPastTheEraWrapOf2036)
{
    const char *start = "2036-02-08 00:00:00";
    XinetdTimePeer xinetd;
    const auto startedAt = quorvel::platform::utcNow();
    START_OR_SKIP(xinetd, QStringLiteral("@") + start);
    const QueryResult r = queryTimeProtocol(QStringLiteral("127.0.0.1:%1").arg(xinetd.port()), std::nullopt);
    ASSERT_TRUE(r.ok()) << describeResult(r);
    EXPECT_NEAR(offsetSeconds(r), double(offsetOfFakeStart(start, startedAt).count()), 5.0) << describeResult(r);
}

TEST(TimeClient, HostileRepliesAreRefused)
{
    using B = HostileTimePeer::Behaviour;
    const struct {
        const char *name;
        B behaviour;
        std::optional<FailureKind> failure;
    } cases[] = {
        {"good", B::Good, std::nullopt},
        {"four bytes, connection held open", B::FourAndHold, std::nullopt},
        {"four zero bytes", B::FourZeroBytes, FailureKind::ZeroTime},
        {"closes after two bytes", B::CloseAfterTwo, FailureKind::WrongLength},
        {"five bytes", B::FiveBytes, FailureKind::WrongLength},
        {"never answers", B::Silent, FailureKind::Timeout},
    };
    for (const auto &c : cases) {
        HostileTimePeer peer(c.behaviour, 5s);
        ASSERT_TRUE(peer.ok()) << c.name;
        const auto started = std::chrono::steady_clock::now();
        const QueryResult r = queryTimeProtocol(peer.address(), std::nullopt);
        const auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(peer.connections(), 1) << c.name;
        if (!c.failure) {
            ASSERT_TRUE(r.ok()) << c.name << ": " << describeResult(r);
            EXPECT_NEAR(offsetSeconds(r), 4.5, 0.6) << c.name;
            // Four bytes are the whole answer: a server holding the line open is not waited
            // for until the read time-out.
            EXPECT_LT(waited, kTimeReadTimeout) << c.name;
            continue;
        }
        ASSERT_FALSE(r.ok()) << c.name << ": " << describeResult(r);
        EXPECT_EQ(r.status().code, *c.failure) << c.name << ": " << describeResult(r);
        if (*c.failure == FailureKind::Timeout) {
            EXPECT_GE(waited, kTimeReadTimeout) << c.name;
        }
    }
}

TEST(TimeClient, ClosedPortAndBadAddress)
{
    const quint16 closed = freePort(false);
    const QueryResult r = queryTimeProtocol(QStringLiteral("127.0.0.1:%1").arg(closed), std::nullopt);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.status().code, FailureKind::Network) << describeResult(r);
    EXPECT_TRUE(r.status().message.contains("refused")) << describeResult(r);
    EXPECT_EQ(queryTimeProtocol("host:99999", std::nullopt).status().code, FailureKind::BadAddress);
}
