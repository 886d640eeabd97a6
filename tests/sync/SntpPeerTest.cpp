// The SNTP client against chronyd on loopback and against our hostile peer.
#include "tests/support/peers/HostilePeer.h"
#include "tests/support/peers/Peers.h"
#include "tests/sync/PeerSupport.h"

#include <gtest/gtest.h>

using namespace quorvel::sync;
using namespace quorvel::test;
using namespace std::chrono_literals;


TEST(SntpClient, ChronydOnIpv4AndIpv6)
{
    ChronyPeer chrony;
    START_OR_SKIP(chrony, ChronyPeer::Options{});
    for (const QString &address : {QStringLiteral("127.0.0.1:%1"), QStringLiteral("[::1]:%1"),
                                   QStringLiteral("localhost:%1")}) {
        const QueryResult r = querySntp(address.arg(chrony.port()));
        ASSERT_TRUE(r.ok()) << address.toStdString() << ": " << describeResult(r);
        // Same machine, same clock: only the loopback path separates the two.
        EXPECT_LT(std::abs(offsetSeconds(r)), 0.01) << describeResult(r);
        EXPECT_LT(std::chrono::abs(r.value().local - quorvel::platform::utcNow()), 1s);
    }
}

TEST(SntpClient, ChronydOneHourAheadIsMeasuredAsSuch)
{
    ChronyPeer chrony;
    START_OR_SKIP(chrony, ChronyPeer::Options{true, "+3600"});
    const QueryResult r = querySntp(QStringLiteral("127.0.0.1:%1").arg(chrony.port()));
    ASSERT_TRUE(r.ok()) << describeResult(r);
    EXPECT_NEAR(offsetSeconds(r), 3600.0, 0.01) << describeResult(r);
    EXPECT_EQ(r.value().server - r.value().local, r.value().offset());
}

TEST(SntpClient, ChronydPastTheEraWrapOf2036)
{
    // The server's seconds have wrapped to small numbers; read in the era nearest our clock
    // they are ten years ahead, not 126 years behind.
    const char *start = "2036-02-08 00:00:00";
    ChronyPeer chrony;
    const auto startedAt = quorvel::platform::utcNow();
    START_OR_SKIP(chrony, ChronyPeer::Options{true, QStringLiteral("@") + start});
    const QueryResult r = querySntp(QStringLiteral("127.0.0.1:%1").arg(chrony.port()));
    ASSERT_TRUE(r.ok()) << describeResult(r);
    EXPECT_NEAR(offsetSeconds(r), double(offsetOfFakeStart(start, startedAt).count()), 5.0) << describeResult(r);
}

TEST(SntpClient, UnsynchronisedChronydIsRefused)
{
    ChronyPeer chrony;
    START_OR_SKIP(chrony, ChronyPeer::Options{false, {}});
    const QueryResult r = querySntp(QStringLiteral("127.0.0.1:%1").arg(chrony.port()));
    ASSERT_FALSE(r.ok()) << describeResult(r);
    EXPECT_EQ(r.status().code, FailureKind::Unsynchronised) << describeResult(r);
}

TEST(SntpClient, HostileRepliesAreRefused)
{
    using B = HostileSntpPeer::Behaviour;
    const struct {
        const char *name;
        B behaviour;
        std::optional<FailureKind> failure; // nothing: the reply is taken
    } cases[] = {
        {"good", B::Good, std::nullopt},
        {"stale reply first, then the answer", B::StaleThenGood, std::nullopt},
        {"wrong originate", B::WrongOriginate, FailureKind::OriginateMismatch},
        {"47 bytes", B::Short, FailureKind::ShortReply},
        {"zero transmit", B::ZeroTransmit, FailureKind::ZeroTimestamp},
        {"stratum 16", B::Stratum16, FailureKind::BadStratum},
        {"kiss-of-death", B::KissOfDeath, FailureKind::KissOfDeath},
        {"client mode", B::ClientMode, FailureKind::NotServerMode},
        {"from another port", B::FromOtherPort, FailureKind::ForeignSender},
        {"from another address", B::FromOtherAddress, FailureKind::ForeignSender},
        {"never answers", B::Silent, FailureKind::Timeout},
        {"version 0", B::Version0, FailureKind::BadVersion},
        {"receive timestamp 1", B::ReceiveOne, FailureKind::ReceiveAfterTransmit},
        {"received 100 000 s after sending", B::ReceiveAfterTransmit, FailureKind::ReceiveAfterTransmit},
        {"held 10 s, longer than the round trip", B::HeldTooLong, FailureKind::NegativeDelay},
        {"root delay and dispersion 0xFFFFFFFF", B::RootDistanceMax, FailureKind::RootDistance},
    };
    for (const auto &c : cases) {
        HostileSntpPeer peer(c.behaviour, 5000ms);
        ASSERT_TRUE(peer.ok()) << c.name;
        const auto started = std::chrono::steady_clock::now();
        const QueryResult r = querySntp(peer.address());
        const auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(peer.requests(), 1) << c.name;
        if (!c.failure) {
            ASSERT_TRUE(r.ok()) << c.name << ": " << describeResult(r);
            EXPECT_NEAR(offsetSeconds(r), 5.0, 0.05) << c.name;
            continue;
        }
        ASSERT_FALSE(r.ok()) << c.name << ": " << describeResult(r);
        EXPECT_EQ(r.status().code, *c.failure) << c.name << ": " << describeResult(r);
        if (*c.failure == FailureKind::KissOfDeath) {
            EXPECT_EQ(r.status().kissCode, QStringLiteral("RATE"));
        }
        // Replies that cannot be ours do not end the wait: a forger cannot cut it short.
        if (*c.failure == FailureKind::Timeout || *c.failure == FailureKind::ForeignSender
            || *c.failure == FailureKind::OriginateMismatch || *c.failure == FailureKind::ShortReply) {
            EXPECT_GE(waited, kSntpReceiveTimeout) << c.name;
        }
    }
}

TEST(SntpClient, AddressesThatCannotBeAsked)
{
    EXPECT_EQ(querySntp("127.0.0.1:").status().code, FailureKind::BadAddress);
    EXPECT_EQ(querySntp("").status().code, FailureKind::BadAddress);
    EXPECT_EQ(querySntp("[::1").status().code, FailureKind::BadAddress);
}
