/*
 * Wraps POSIX sockets for UDP exchanges and TCP connections whose waits end at a deadline. Names
 * are resolved to a list of addresses; a datagram goes to one of them, while a TCP connect tries
 * them in order. Sockets are opened non-blocking, so receiving, reading and connecting go through
 * one poll helper and try again when a wake-up brought nothing. Deadlines are points on the steady
 * clock, so repeated waits do not extend them, and clock changes do not move them. Descriptors
 * have a single owner, which closes them on each early return.
 */
#include "platform/net/Network.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

namespace quorvel::platform {

namespace {

// Reads errno, so call it straight after the failing call, before anything else can overwrite it.
QString errnoText(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// The time left in the form poll takes. A past deadline gives 0, as a negative number would make
// poll wait for ever. The cap of 1 << 30 ms, about 12 days, keeps the value within int; waitForFd
// polls again if that ends early.
int millisUntil(SteadyDeadline deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
        return 0;
    // Round up so that a wait never ends just before the deadline and spins.
    return int(std::min<long long>(left.count() + 1, 1 << 30));
}

Result<FileDescriptor> openSocket(int family, int type)
{
    // Both flags are set as the socket is created, so no child process started in between can
    // inherit it.
    FileDescriptor fd(::socket(family, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid())
        return Status<>::failure(errnoText("socket"));
    return fd;
}

} // namespace

UtcInstant utcNow()
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return UtcInstant(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}

SocketAddress::SocketAddress(const sockaddr *sa, socklen_t len)
{
    // The length is cut to the storage size, so the copy cannot run past m_storage.
    m_length = std::min<socklen_t>(len, sizeof m_storage);
    std::memcpy(&m_storage, sa, m_length);
}

quint16 SocketAddress::port() const
{
    if (family() == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in *>(&m_storage)->sin_port);
    if (family() == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 *>(&m_storage)->sin6_port);
    return 0;
}

QString SocketAddress::toString() const
{
    char text[INET6_ADDRSTRLEN] = {};
    if (family() == AF_INET) {
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(&m_storage)->sin_addr, text, sizeof text);
        return QStringLiteral("%1:%2").arg(QLatin1String(text)).arg(port());
    }
    if (family() == AF_INET6) {
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 *>(&m_storage)->sin6_addr, text, sizeof text);
        return QStringLiteral("[%1]:%2").arg(QLatin1String(text)).arg(port());
    }
    return QStringLiteral("(no address)");
}

// Compares field by field, since the raw structures also hold padding and an IPv6 flow label that
// do not belong to the address. The scope counts because the same link-local address on two
// interfaces means two different peers. Addresses of other families are never equal, not even to
// themselves.
bool SocketAddress::operator==(const SocketAddress &other) const
{
    if (family() != other.family() || port() != other.port())
        return false;
    if (family() == AF_INET)
        return reinterpret_cast<const sockaddr_in *>(&m_storage)->sin_addr.s_addr
            == reinterpret_cast<const sockaddr_in *>(&other.m_storage)->sin_addr.s_addr;
    if (family() == AF_INET6) {
        const auto *a = reinterpret_cast<const sockaddr_in6 *>(&m_storage);
        const auto *b = reinterpret_cast<const sockaddr_in6 *>(&other.m_storage);
        return std::memcmp(&a->sin6_addr, &b->sin6_addr, sizeof a->sin6_addr) == 0
            && a->sin6_scope_id == b->sin6_scope_id;
    }
    return false;
}

Result<std::vector<SocketAddress>> resolve(const QString &host, quint16 port, SocketKind kind)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo would list the same address once for each type.
    hints.ai_socktype = kind == SocketKind::Datagram ? SOCK_DGRAM : SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
    addrinfo *list = nullptr;
    const QByteArray name = host.toUtf8();
    const QByteArray service = QByteArray::number(port);
    int rc = ::getaddrinfo(name.constData(), service.constData(), &hints, &list);
    if (rc == EAI_NONAME || rc == EAI_ADDRFAMILY) {
        // AI_ADDRCONFIG hides ::1 on a machine whose only IPv6 address is loopback.
        hints.ai_flags = AI_NUMERICSERV;
        rc = ::getaddrinfo(name.constData(), service.constData(), &hints, &list);
    }
    // On failure there is no list to free, so returning here leaks nothing.
    if (rc != 0)
        return Status<>::failure(
            QStringLiteral("cannot resolve %1: %2").arg(host, QString::fromLocal8Bit(::gai_strerror(rc))));
    std::vector<SocketAddress> out;
    for (const addrinfo *ai = list; ai; ai = ai->ai_next) {
        // The constructor copies the address, so the entries stay valid after the list is freed.
        // They keep getaddrinfo's order of preference, in which connectTcpSocket tries them.
        if (ai->ai_family == AF_INET || ai->ai_family == AF_INET6)
            out.emplace_back(ai->ai_addr, ai->ai_addrlen);
    }
    ::freeaddrinfo(list);
    if (out.empty())
        return Status<>::failure(QStringLiteral("cannot resolve %1: no IPv4 or IPv6 address").arg(host));
    return out;
}

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
    if (this != &other) {
        // The descriptor held so far is closed first, or it would leak; release then leaves the
        // other object at -1, so its destructor closes nothing.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

int FileDescriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

// Waits until the descriptor is ready or the deadline passes. Even with a deadline in the past it
// polls once without waiting, so data already there is still found. A signal only restarts the
// wait, with the time left worked out anew.
WaitStatus waitForFd(int fd, bool forWrite, SteadyDeadline deadline)
{
    for (;;) {
        pollfd p{fd, short(forWrite ? POLLOUT : POLLIN), 0};
        const int rc = ::poll(&p, 1, millisUntil(deadline));
        if (rc > 0)
            return WaitStatus::success(); // errors and hang-ups show in the following call
        if (rc == 0) {
            if (std::chrono::steady_clock::now() >= deadline)
                return {WaitResult::Timeout, QStringLiteral("timed out")};
            continue;
        }
        if (errno == EINTR)
            continue;
        return {WaitResult::Error, errnoText("poll")};
    }
}

Result<UdpSocket> UdpSocket::open(int family)
{
    Result<FileDescriptor> fd = openSocket(family, SOCK_DGRAM);
    if (!fd)
        return fd.status();
    return UdpSocket(std::move(*fd));
}

// Does not wait: a full send buffer comes back as a failure, not as a delay.
Status<> UdpSocket::sendTo(const SocketAddress &to, const QByteArray &data)
{
    const ssize_t n = ::sendto(m_fd.get(), data.constData(), size_t(data.size()), 0, to.raw(), to.length());
    if (n == data.size())
        return Status<>::success();
    return Status<>::failure(n < 0 ? errnoText("sendto") : QStringLiteral("sendto: datagram cut short"));
}

Result<Datagram, WaitStatus> UdpSocket::receive(SteadyDeadline deadline)
{
    for (;;) {
        if (WaitStatus w = waitForFd(m_fd.get(), false, deadline); !w.ok())
            return w;
        // Larger than any reply we accept, so that an oversized one is seen whole and refused.
        char buffer[2048];
        sockaddr_storage from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(m_fd.get(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromLen);
        // Taken straight after recvfrom, so that building the result does not add to the arrival
        // time.
        const UtcInstant arrival = utcNow();
        // Zero is a valid, empty datagram here, not an end of stream as in TCP.
        if (n >= 0)
            return Datagram{QByteArray(buffer, qsizetype(n)), SocketAddress(reinterpret_cast<sockaddr *>(&from), fromLen),
                            arrival};
        // Readiness is no promise: the kernel may still drop the datagram, for instance on a bad
        // checksum, and the wait then resumes under the same deadline.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            continue;
        // An ICMP "port unreachable" from the server arrives here as ECONNREFUSED.
        return WaitStatus{WaitResult::Error, errnoText("recvfrom")};
    }
}

namespace {

// The read side of a connected socket, which it owns and closes when destroyed. A read returns
// what has arrived, up to max, so a caller that needs a fixed number of bytes has to loop; a
// result of 0 means that the peer has closed its side.
class TcpStream final : public StreamConnection {
public:
    explicit TcpStream(FileDescriptor fd) : m_fd(std::move(fd)) {}

    Result<size_t, WaitStatus> read(char *buffer, size_t max, SteadyDeadline deadline) override
    {
        for (;;) {
            if (WaitStatus w = waitForFd(m_fd.get(), false, deadline); !w.ok())
                return w;
            const ssize_t got = ::recv(m_fd.get(), buffer, max, 0);
            if (got >= 0)
                return size_t(got);
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return WaitStatus{WaitResult::Error, errnoText("recv")};
        }
    }

private:
    FileDescriptor m_fd;
};

Status<> connectFailed(const SocketAddress &to, const QString &why)
{
    return Status<>::failure(QStringLiteral("connect to %1: %2").arg(to.toString(), why));
}

// Non-blocking connect bounded by the deadline.
Result<FileDescriptor> connectOne(const SocketAddress &to, SteadyDeadline deadline)
{
    Result<FileDescriptor> fd = openSocket(to.family(), SOCK_STREAM);
    // Hands back either the failure to open a socket or a connection made at once, as can happen
    // on the local machine.
    if (!fd || ::connect(fd->get(), to.raw(), to.length()) == 0)
        return fd;
    if (errno != EINPROGRESS)
        return connectFailed(to, QString::fromLocal8Bit(std::strerror(errno)));
    const WaitStatus w = waitForFd(fd->get(), true, deadline);
    if (w.code == WaitResult::Timeout)
        return connectFailed(to, QStringLiteral("timed out"));
    if (!w.ok())
        return Status<>::failure(w.message);
    // Writable means that the attempt has ended, not that it succeeded; SO_ERROR holds the
    // outcome, 0 for connected.
    int soError = 0;
    socklen_t len = sizeof soError;
    ::getsockopt(fd->get(), SOL_SOCKET, SO_ERROR, &soError, &len);
    if (soError != 0)
        return connectFailed(to, QString::fromLocal8Bit(std::strerror(soError)));
    return fd;
}

} // namespace

// Returns the first connection that succeeds, with the address it reached. One deadline covers the
// whole list, so time spent on one address is gone for the next. If none answers, the last failure
// is reported; an empty list gives the initial message. The socket stays non-blocking, so its user
// must wait before reading or writing.
Result<TcpSocket> connectTcpSocket(const std::vector<SocketAddress> &addresses, SteadyDeadline deadline)
{
    Status<> failed = Status<>::failure(QStringLiteral("no address to connect to"));
    for (const SocketAddress &addr : addresses) {
        Result<FileDescriptor> fd = connectOne(addr, deadline);
        if (fd)
            return TcpSocket{std::move(*fd), addr};
        failed = fd.status();
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    }
    return failed;
}

StreamResult connectTcp(const std::vector<SocketAddress> &addresses, std::chrono::milliseconds timeout)
{
    // The timeout covers connecting alone; each later read brings its own deadline.
    Result<TcpSocket> socket = connectTcpSocket(addresses, std::chrono::steady_clock::now() + timeout);
    if (!socket)
        return socket.status();
    return std::make_unique<TcpStream>(std::move(socket->fd));
}

} // namespace quorvel::platform
