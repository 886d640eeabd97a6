// Addresses, deadlines and refusals of the network boundary.
#include "platform/net/Network.h"
#include "platform/net/SocksTunnel.h"
#include "tests/support/peers/Peers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace quorvel::platform;
using namespace std::chrono_literals;

namespace {

// The first address of a literal that must resolve.
SocketAddress addressOf(const QString &literal, quint16 port, SocketKind kind)
{
    const auto addresses = resolve(literal, port, kind);
    // EXPECT and not ASSERT, because this function returns a value. After a failure the caller
    // gets a default address and the test is already marked as failed.
    EXPECT_TRUE(addresses) << addresses.status().message.toStdString();
    return addresses ? addresses->front() : SocketAddress();
}

} // namespace

TEST(Network, ResolvesLiteralsOfBothFamilies)
{
    const auto v4 = resolve("127.0.0.1", 5, SocketKind::Datagram);
    ASSERT_TRUE(v4) << v4.status().message.toStdString();
    ASSERT_EQ(v4->size(), 1u);
    EXPECT_EQ(v4->front().family(), AF_INET);
    EXPECT_EQ(v4->front().toString(), QStringLiteral("127.0.0.1:5"));
    const auto v6 = resolve("::1", 7, SocketKind::Stream);
    ASSERT_TRUE(v6) << v6.status().message.toStdString();
    ASSERT_EQ(v6->size(), 1u);
    // An IPv6 address is written in brackets, which keeps the port apart from the colons of the
    // address.
    EXPECT_EQ(v6->front().toString(), QStringLiteral("[::1]:7"));

    // Equality looks at the address and the port, not at the socket kind: the left side was
    // resolved for datagrams, the right side for streams.
    EXPECT_TRUE(v4->front() == addressOf("127.0.0.1", 5, SocketKind::Stream));
    EXPECT_FALSE(v4->front() == addressOf("127.0.0.1", 6, SocketKind::Datagram));
    EXPECT_FALSE(v4->front() == addressOf("127.0.0.2", 5, SocketKind::Datagram));
    EXPECT_FALSE(v6->front() == addressOf("::2", 7, SocketKind::Stream));
}

TEST(Network, UdpReceiveEndsAtTheDeadline)
{
    // Nobody listens on this port, so no reply comes and receive can end only by its deadline.
    const SocketAddress to = addressOf("127.0.0.1", quorvel::test::freePort(true), SocketKind::Datagram);
    auto socket = UdpSocket::open(AF_INET);
    ASSERT_TRUE(socket) << socket.status().message.toStdString();
    const Status<> sent = socket->sendTo(to, QByteArray(48, '\0'));
    ASSERT_TRUE(sent) << sent.message.toStdString();
    const auto deadline = std::chrono::steady_clock::now() + 200ms;
    const auto received = socket->receive(deadline);
    ASSERT_FALSE(received);
    EXPECT_EQ(received.status().code, WaitResult::Timeout);
    // The deadline is a point in time on the steady clock, and receive must not give up before it.
    EXPECT_GE(std::chrono::steady_clock::now(), deadline);
}

TEST(Network, TcpConnectionRefused)
{
    const auto refused = connectTcp({addressOf("127.0.0.1", quorvel::test::freePort(false), SocketKind::Stream)}, 1000ms);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.status().message.contains("refused")) << refused.status().message.toStdString();
    // With no address to try there is nothing to connect to, which must be a failure too.
    EXPECT_FALSE(connectTcp({}, 1000ms));
}

// The proxy's port has no listener, so any connection attempt would end in a refusal. Getting the
// "invalid ... host" message instead shows that the name is checked before anything is sent.
TEST(Network, SocksTargetsThatCouldRedirectAreRefusedUnsent)
{
    SocksProxy proxy;
    proxy.host = QStringLiteral("127.0.0.1");
    proxy.port = quorvel::test::freePort(false);
    // Each text is tried in both places, as proxy host and as server host. The bracketed address
    // is refused as well: brackets belong to the written form with a port, not to the host itself.
    for (const char *host : {"user@127.0.0.1", "127.0.0.1/path", "a b", "", "host#x", "[::1]", "h\xc3\xa9"}) {
        SocksProxy badProxy = proxy;
        badProxy.host = QString::fromUtf8(host);
        const StreamResult viaBadProxy = connectThroughSocks(badProxy, "127.0.0.1", 37, 500ms);
        ASSERT_FALSE(viaBadProxy) << host;
        EXPECT_TRUE(viaBadProxy.status().message.startsWith("invalid proxy host"))
            << host << ": " << viaBadProxy.status().message.toStdString();
        // The proxy is well formed here, so only the target can be the cause, and the message must
        // name the server and not the proxy.
        const StreamResult toBadHost = connectThroughSocks(proxy, QString::fromUtf8(host), 37, 500ms);
        ASSERT_FALSE(toBadHost) << host;
        EXPECT_TRUE(toBadHost.status().message.startsWith("invalid server host"))
            << host << ": " << toBadHost.status().message.toStdString();
    }
}

TEST(Network, TcpStreamOverIpv6ReadsDataCloseAndTimeout)
{
    // A listener of the test's own on [::1], so that the stream's statuses can be driven.
    FileDescriptor listener(::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(listener.valid());
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener.get(), 1), 0);
    // The port was left at 0 for bind, so the kernel chose a free one; it is read back here for
    // the connection below.
    ASSERT_EQ(::getsockname(listener.get(), reinterpret_cast<sockaddr *>(&a), &len), 0);

    // The kernel completes the connection from the listen queue, so connecting before accept works
    // in a single thread.
    const auto stream = connectTcp({addressOf("::1", ntohs(a.sin6_port), SocketKind::Stream)}, 1000ms);
    ASSERT_TRUE(stream) << stream.status().message.toStdString();
    FileDescriptor peer(::accept(listener.get(), nullptr, nullptr));
    ASSERT_TRUE(peer.valid());

    char buffer[16];
    // Nothing has been sent yet, so the read must end with Timeout and not with a successful read
    // of zero bytes, which means something else below.
    const auto quiet = (*stream)->read(buffer, sizeof buffer, std::chrono::steady_clock::now() + 100ms);
    ASSERT_FALSE(quiet);
    EXPECT_EQ(quiet.status().code, WaitResult::Timeout);
    ASSERT_EQ(::send(peer.get(), "abc", 3, 0), 3);
    const auto data = (*stream)->read(buffer, sizeof buffer, std::chrono::steady_clock::now() + 1000ms);
    ASSERT_TRUE(data) << data.status().message.toStdString();
    // read returns the number of bytes and the buffer has no terminator, so the comparison is
    // bounded by that count.
    EXPECT_EQ(QByteArray(buffer, qsizetype(*data)), QByteArray("abc"));
    // Replacing the descriptor closes the test's end. The data was read before, so the next read
    // meets the end of the stream, which counts as success with zero bytes.
    peer = FileDescriptor();
    const auto closed = (*stream)->read(buffer, sizeof buffer, std::chrono::steady_clock::now() + 1000ms);
    ASSERT_TRUE(closed) << closed.status().message.toStdString();
    EXPECT_EQ(*closed, 0u) << "a closed stream reads no bytes";
}
