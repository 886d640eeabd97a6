// Addresses, deadlines and refusals of the network boundary.
#include "platform/Network.h"
#include "platform/SocksTunnel.h"
#include "tests/support/peers/Peers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace quorvel::platform;
using namespace std::chrono_literals;

// A literal address must give exactly one endpoint. In text, IPv6 takes brackets, so the port 7
// stays apart from the colons of ::1.
TEST(Network, ResolvesLiteralsOfBothFamilies)
{
    QString error;
    const auto v4 = resolve("127.0.0.1", 5, SocketKind::Datagram, &error);
    ASSERT_EQ(v4.size(), 1u) << error.toStdString();
    EXPECT_EQ(v4[0].family(), AF_INET);
    EXPECT_EQ(v4[0].toString(), QStringLiteral("127.0.0.1:5"));
    const auto v6 = resolve("::1", 7, SocketKind::Stream, &error);
    ASSERT_EQ(v6.size(), 1u) << error.toStdString();
    EXPECT_EQ(v6[0].toString(), QStringLiteral("[::1]:7"));

    EXPECT_TRUE(v4[0] == resolve("127.0.0.1", 5, SocketKind::Stream, &error)[0]);
    EXPECT_FALSE(v4[0] == resolve("127.0.0.1", 6, SocketKind::Datagram, &error)[0]);
    EXPECT_FALSE(v4[0] == resolve("127.0.0.2", 5, SocketKind::Datagram, &error)[0]);
    EXPECT_FALSE(v6[0] == resolve("::2", 7, SocketKind::Stream, &error)[0]);
}

// With no reply coming, receive must give no value, set the result to Timeout and not return
// before the deadline. Deadline and check both use the steady clock, so a change of the wall clock
// cannot disturb them.
TEST(Network, UdpReceiveEndsAtTheDeadline)
{
    QString error;
    const auto to = resolve("127.0.0.1", quorvel::test::freePort(true), SocketKind::Datagram, &error);
    ASSERT_FALSE(to.empty());
    auto socket = UdpSocket::open(AF_INET, &error);
    ASSERT_TRUE(socket) << error.toStdString();
    ASSERT_TRUE(socket->sendTo(to[0], QByteArray(48, '\0'), &error)) << error.toStdString();
    const auto deadline = std::chrono::steady_clock::now() + 200ms;
    WaitResult result{};
    EXPECT_FALSE(socket->receive(deadline, &result, &error));
    EXPECT_EQ(result, WaitResult::Timeout);
    EXPECT_GE(std::chrono::steady_clock::now(), deadline);
}

TEST(Network, TcpConnectionRefused)
{
    QString error;
    const auto to = resolve("127.0.0.1", quorvel::test::freePort(false), SocketKind::Stream, &error);
    EXPECT_FALSE(connectTcp(to, 1000ms, &error));
    EXPECT_TRUE(error.contains("refused")) << error.toStdString();
    // An empty address list has nothing to try and must fail too.
    EXPECT_FALSE(connectTcp({}, 1000ms, &error));
}

// Each malformed host is tried in both roles: first as the proxy with a good target, then as the
// target behind a well-formed proxy. The start of the message tells which of the two names was
// refused, and a failed connection attempt would not satisfy it.
TEST(Network, SocksTargetsThatCouldRedirectAreRefusedUnsent)
{
    SocksProxy proxy;
    proxy.host = QStringLiteral("127.0.0.1");
    proxy.port = quorvel::test::freePort(false);
    for (const char *host : {"user@127.0.0.1", "127.0.0.1/path", "a b", "", "host#x", "[::1]", "h\xc3\xa9"}) {
        SocksProxy badProxy = proxy;
        badProxy.host = QString::fromUtf8(host);
        // Both calls share this string. The expected prefixes differ, so a message left by the
        // first call cannot pass for the second.
        QString error;
        EXPECT_FALSE(connectThroughSocks(badProxy, "127.0.0.1", 37, 500ms, &error)) << host;
        EXPECT_TRUE(error.startsWith("invalid proxy host")) << host << ": " << error.toStdString();
        EXPECT_FALSE(connectThroughSocks(proxy, QString::fromUtf8(host), 37, 500ms, &error)) << host;
        EXPECT_TRUE(error.startsWith("invalid server host")) << host << ": " << error.toStdString();
    }
}

// The steps run in one thread and their order matters: read before anything is sent for Timeout,
// send then read for Data, close the peer then read for Closed.
TEST(Network, TcpStreamOverIpv6ReadsDataCloseAndTimeout)
{
    // A listener of the test's own on [::1], so that the stream's statuses can be driven.
    FileDescriptor listener(::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(listener.valid());
    // The port stays zero, so bind lets the kernel pick a free one; getsockname then writes it
    // into the same structure, in network byte order, hence the ntohs below.
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener.get(), 1), 0);
    ASSERT_EQ(::getsockname(listener.get(), reinterpret_cast<sockaddr *>(&a), &len), 0);

    QString error;
    const auto stream = connectTcp(resolve("::1", ntohs(a.sin6_port), SocketKind::Stream, &error), 1000ms, &error);
    ASSERT_TRUE(stream) << error.toStdString();
    // The kernel completes the connection through the listen backlog, so connectTcp can return
    // before accept is called.
    FileDescriptor peer(::accept(listener.get(), nullptr, nullptr));
    ASSERT_TRUE(peer.valid());

    char buffer[16];
    size_t n = 0;
    EXPECT_EQ(stream->read(buffer, sizeof buffer, &n, std::chrono::steady_clock::now() + 100ms, &error),
              StreamConnection::Status::Timeout);
    ASSERT_EQ(::send(peer.get(), "abc", 3, 0), 3);
    ASSERT_EQ(stream->read(buffer, sizeof buffer, &n, std::chrono::steady_clock::now() + 1000ms, &error),
              StreamConnection::Status::Data);
    EXPECT_EQ(QByteArray(buffer, qsizetype(n)), QByteArray("abc"));
    // Replacing the descriptor with an empty one closes the peer's end; all its data has been read
    // by now, so the next read reports Closed.
    peer = FileDescriptor();
    EXPECT_EQ(stream->read(buffer, sizeof buffer, &n, std::chrono::steady_clock::now() + 1000ms, &error),
              StreamConnection::Status::Closed);
}
