// Network boundary: name resolution, UDP datagrams and TCP streams with deadlines.
#pragma once

#include "time/Time.h"
#include "platform/Status.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

#include <sys/socket.h>

namespace quorvel::platform {

using core::UtcInstant;

using SteadyDeadline = std::chrono::steady_clock::time_point;

// The system clock (CLOCK_REALTIME) with nanoseconds.
UtcInstant utcNow();

// A resolved IPv4 or IPv6 socket address.
class SocketAddress {
public:
    SocketAddress() = default;
    SocketAddress(const sockaddr *sa, socklen_t len);

    const sockaddr *raw() const { return reinterpret_cast<const sockaddr *>(&m_storage); }
    socklen_t length() const { return m_length; }
    int family() const { return m_storage.ss_family; }
    quint16 port() const;
    // "127.0.0.1:123" or "[::1]:123".
    QString toString() const;

    // Same family, address and port.
    bool operator==(const SocketAddress &other) const;

private:
    sockaddr_storage m_storage{};
    socklen_t m_length = 0;
};

enum class SocketKind { Datagram, Stream };

// Resolves host (name or literal) and port: at least one address, or why there is none.
Result<std::vector<SocketAddress>> resolve(const QString &host, quint16 port, SocketKind kind);

// Owns one file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(other.release()) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release();

private:
    int m_fd;
};

enum class WaitResult { Ready, Timeout, Error };
using WaitStatus = Status<WaitResult>;

// Waits until fd is readable (or writable) or the deadline passes.
WaitStatus waitForFd(int fd, bool forWrite, SteadyDeadline deadline);

struct Datagram {
    QByteArray data;
    SocketAddress from;
    UtcInstant arrival; // the system clock right after the datagram was taken in
};

// An unconnected UDP socket, so that the sender of every datagram can be checked.
class UdpSocket {
public:
    // Opens a socket of the family of the address that it will talk to.
    static Result<UdpSocket> open(int family);

    Status<> sendTo(const SocketAddress &to, const QByteArray &data);
    // One datagram, or Timeout or Error.
    Result<Datagram, WaitStatus> receive(SteadyDeadline deadline);

private:
    explicit UdpSocket(FileDescriptor fd) : m_fd(std::move(fd)) {}
    FileDescriptor m_fd;
};

// A connected byte stream, direct or through a tunnel.
class StreamConnection {
public:
    virtual ~StreamConnection() = default;
    // Reads at most max bytes: how many, 0 when the peer closed the stream; or Timeout or Error.
    virtual Result<size_t, WaitStatus> read(char *buffer, size_t max, SteadyDeadline deadline) = 0;
};
using StreamResult = Result<std::unique_ptr<StreamConnection>>;

// A connected, non-blocking TCP socket and the address it reached.
struct TcpSocket {
    FileDescriptor fd;
    SocketAddress peer;
};

// Connects by TCP to the first of the addresses that accepts before the deadline.
Result<TcpSocket> connectTcpSocket(const std::vector<SocketAddress> &addresses, SteadyDeadline deadline);

// Connects by TCP to the first of the addresses that accepts within the time-out.
StreamResult connectTcp(const std::vector<SocketAddress> &addresses, std::chrono::milliseconds timeout);

} // namespace quorvel::platform
