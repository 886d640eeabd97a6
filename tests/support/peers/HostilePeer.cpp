/*
 * Answers SNTP and Time Protocol clients on loopback with one chosen behaviour, from a correct
 * reply to a malformed or absent one. LoopbackServer holds the socket, a stop pipe and one thread.
 * Each peer hands its serve loop to start(); the loop sleeps in waitForWork() until a client comes
 * or the destructor writes to the pipe. Replies are built correct first, and a switch then changes
 * the one thing under test.
 */
#include "tests/support/peers/HostilePeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace quorvel::test {

namespace {

// Written apart from the client's own encoding, so that a fault there is not mirrored here.
constexpr std::uint64_t kUnixToNtp = 2208988800ULL;

// Gives a 64-bit NTP timestamp: seconds since 1900 in the upper half, the fraction in units of
// 1/2^32 second in the lower, so half a second is 0x80000000. The shift drops seconds beyond 32
// bits, which wraps the value in 2036 as NTP does.
std::uint64_t ntpNow(std::chrono::milliseconds offset)
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    long double seconds = (long double)ts.tv_sec + ts.tv_nsec / 1e9L + offset.count() / 1000.0L;
    const auto whole = std::uint64_t(seconds);
    const auto frac = std::uint64_t((seconds - (long double)whole) * 4294967296.0L);
    return ((whole + kUnixToNtp) << 32) | (frac & 0xffffffffULL);
}

void put64(unsigned char *p, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = (unsigned char)(v >> (56 - 8 * i));
}

// Returns a descriptor that the caller must close, or -1. Port 0 lets the kernel choose, and
// boundPort() reads the choice back.
int bindSocket(int type, const char *address, quint16 port)
{
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &a.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || (type == SOCK_STREAM && ::listen(fd, 8) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

quint16 boundPort(int fd)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    return ntohs(a.sin_port);
}

void closeAll(std::initializer_list<int> fds)
{
    for (int fd : fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

} // namespace

LoopbackServer::LoopbackServer(bool udp)
{
    m_fd = bindSocket(udp ? SOCK_DGRAM : SOCK_STREAM, "127.0.0.1", 0);
    // Socket and pipe are needed together: if either fails, m_fd ends as -1 and start() runs
    // nothing.
    if (m_fd >= 0 && ::pipe2(m_stop, O_CLOEXEC) == 0) {
        m_port = boundPort(m_fd);
        return;
    }
    closeAll({m_fd});
    m_fd = -1;
}

LoopbackServer::~LoopbackServer()
{
    if (m_thread.joinable()) {
        (void)::write(m_stop[1], "x", 1);
        // The byte wakes the thread from poll(). Joining comes before closing, so that the thread
        // never uses a descriptor that is closed or given to something else.
        m_thread.join();
    }
    closeAll({m_fd, m_stop[0], m_stop[1]});
}

void LoopbackServer::start(std::function<void()> serve)
{
    if (ok())
        m_thread = std::thread(std::move(serve));
}

bool LoopbackServer::waitForWork() const
{
    pollfd p[2] = {{m_fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    while (::poll(p, 2, -1) < 0 && errno == EINTR) {
    }
    // The stop wins when a client is waiting too. The byte is never read, so later calls also
    // return false.
    return !(p[1].revents & POLLIN);
}

HostileSntpPeer::HostileSntpPeer(Behaviour behaviour, std::chrono::milliseconds offset)
    : m_behaviour(behaviour), m_offset(offset), m_server(true)
{
    m_server.start([this] { serve(); });
}

void HostileSntpPeer::serve()
{
    while (m_server.waitForWork()) {
        char request[512];
        sockaddr_storage from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(m_server.fd(), request, sizeof request, 0, reinterpret_cast<sockaddr *>(&from), &fromLen);
        // Errors and requests shorter than the 48-byte header get no answer and are not counted.
        if (n < 48)
            continue;
        ++m_requests;
        answer(request, &from, fromLen);
    }
}

void HostileSntpPeer::answer(const char *request, const void *from, unsigned fromLen)
{
    unsigned char reply[48] = {};
    // Leap 0, version 3, mode 4 (server): 0x1c.
    reply[0] = (0 << 6) | (3 << 3) | 4;
    reply[1] = 2;
    std::memcpy(reply + 12, "TEST", 4);
    std::memcpy(reply + 24, request + 40, 8); // originate = the client's transmit
    // One time serves as reference, receive and transmit, as if the request took no time to
    // answer.
    const std::uint64_t now = ntpNow(m_offset);
    put64(reply + 16, now);
    put64(reply + 32, now);
    put64(reply + 40, now);
    std::size_t size = sizeof reply;
    int sender = m_server.fd();
    int extra = -1;
    switch (m_behaviour) {
    case Behaviour::Good:
        break;
    case Behaviour::WrongOriginate:
        // Flips the lowest bit of the originate time, so that it no longer matches the request.
        reply[31] ^= 0x01;
        break;
    case Behaviour::Short:
        size = 47;
        break;
    case Behaviour::ZeroTransmit:
        put64(reply + 40, 0);
        break;
    case Behaviour::Stratum16:
        reply[1] = 16;
        break;
    case Behaviour::KissOfDeath:
        // Leap 3 and stratum 0 mark a kiss-o'-death; the code stands in the reference field.
        reply[0] = (3 << 6) | (3 << 3) | 4;
        reply[1] = 0;
        std::memcpy(reply + 12, "RATE", 4);
        break;
    case Behaviour::ClientMode:
        reply[0] = (3 << 3) | 3;
        break;
    case Behaviour::FromOtherPort:
        sender = extra = bindSocket(SOCK_DGRAM, "127.0.0.1", 0);
        break;
    case Behaviour::FromOtherAddress:
        // Keeps the port, so only the address differs. If the bind fails, sender is -1 and nothing
        // is sent.
        sender = extra = bindSocket(SOCK_DGRAM, "127.0.0.2", m_server.port());
        break;
    // The stale copy goes out first; the good reply follows through the common send below.
    case Behaviour::StaleThenGood: {
        unsigned char stale[48];
        std::memcpy(stale, reply, sizeof stale);
        stale[31] ^= 0x01;
        ::sendto(m_server.fd(), stale, sizeof stale, 0, static_cast<const sockaddr *>(from), fromLen);
        break;
    }
    case Behaviour::Silent:
        return;
    case Behaviour::Version0:
        reply[0] = (0 << 6) | (0 << 3) | 4;
        break;
    case Behaviour::ReceiveOne:
        put64(reply + 32, 1);
        break;
    case Behaviour::ReceiveAfterTransmit:
        // The seconds are in the upper half: this is 100000 seconds after the transmit time.
        put64(reply + 32, now + (std::uint64_t(100000) << 32));
        break;
    case Behaviour::HeldTooLong:
        put64(reply + 32, now - (std::uint64_t(10) << 32));
        break;
    case Behaviour::RootDistanceMax:
        // Covers root delay and root dispersion, four bytes each.
        std::memset(reply + 4, 0xff, 8);
        break;
    }
    if (sender >= 0)
        ::sendto(sender, reply, size, 0, static_cast<const sockaddr *>(from), fromLen);
    closeAll({extra});
}

HostileTimePeer::HostileTimePeer(Behaviour behaviour, std::chrono::seconds offset)
    : m_behaviour(behaviour), m_offset(offset), m_server(false)
{
    m_server.start([this] { serve(); });
}

void HostileTimePeer::serve()
{
    std::vector<int> held;
    while (m_server.waitForWork()) {
        const int conn = ::accept4(m_server.fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (conn < 0)
            continue;
        ++m_connections;
        // The Time Protocol also counts from 1900, so the upper half is the answer.
        const auto seconds = std::uint32_t(ntpNow(std::chrono::milliseconds(m_offset)) >> 32);
        // Big-endian seconds; the fifth byte is sent only for FiveBytes.
        unsigned char bytes[5] = {(unsigned char)(seconds >> 24), (unsigned char)(seconds >> 16),
                                  (unsigned char)(seconds >> 8), (unsigned char)seconds, 0};
        std::size_t size = 4;
        bool hold = false;
        switch (m_behaviour) {
        case Behaviour::Good:
            break;
        case Behaviour::FourZeroBytes:
            std::memset(bytes, 0, 4);
            break;
        case Behaviour::CloseAfterTwo:
            size = 2;
            break;
        case Behaviour::FiveBytes:
            size = 5;
            break;
        case Behaviour::FourAndHold:
            hold = true;
            break;
        case Behaviour::Silent:
            size = 0;
            hold = true;
            break;
        }
        if (size > 0)
            (void)::send(conn, bytes, size, MSG_NOSIGNAL);
        // A held connection stays open until the server stops, so the client sees no end of data.
        if (hold)
            held.push_back(conn);
        else
            ::close(conn);
    }
    for (int fd : held)
        ::close(fd);
}

} // namespace quorvel::test
