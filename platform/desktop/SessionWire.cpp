// The sending side of window messages: connect to the endpoint, check who listens, write one
// frame, and for everything but a post wait for the reply.
#include "platform/desktop/SessionWire.h"

#include "platform/desktop/LockedFile.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSession, "quorvel.platform.session", QtWarningMsg)

namespace quorvel::platform {

namespace {

// How long a post may wait for room in a full endpoint queue before it fails.
constexpr int kPostRoomMs = 1000;
// The slice in which a sender to its own process runs its events.
constexpr int kPumpSliceMs = 5;

class Socket {
public:
    Socket() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

bool waitFor(int fd, short events, const QDeadlineTimer &deadline, bool pump)
{
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return false;
        pollfd p{fd, events, 0};
        const int slice = pump ? kPumpSliceMs : static_cast<int>(std::min<qint64>(left < 0 ? 1000 : left, 1000));
        const int rc = ::poll(&p, 1, slice);
        if (rc > 0)
            return true;
        if (rc < 0 && errno != EINTR)
            return false;
        if (pump)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

bool connectTo(int fd, const QString &path, const QDeadlineTimer &deadline)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (native.size() >= static_cast<qsizetype>(sizeof addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0)
            return true;
        // A full queue: wait for room, bounded.
        if (errno != EAGAIN || !waitFor(fd, POLLOUT, deadline, false))
            return false;
    }
}

bool sendAll(int fd, const QByteArray &data, const QDeadlineTimer &deadline)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + done, static_cast<size_t>(data.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, deadline, false))
            continue;
        return false;
    }
    return true;
}

std::optional<FrameReply> readReply(int fd, const QDeadlineTimer &deadline, bool pump)
{
    FrameReply reply{};
    size_t done = 0;
    while (done < sizeof reply) {
        if (!waitFor(fd, POLLIN, deadline, pump))
            return std::nullopt;
        const ssize_t n = ::recv(fd, reinterpret_cast<char *>(&reply) + done, sizeof reply - done, 0);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
            return std::nullopt;
        if (n > 0)
            done += static_cast<size_t>(n);
    }
    if (reply.magic != kFrameMagic)
        return std::nullopt;
    return reply;
}

} // namespace

long peerUid(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    return static_cast<long>(cred.uid);
}

long peerPid(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    return static_cast<long>(cred.pid);
}

std::optional<LRESULT> deliverFrame(HWND window, FrameKind kind, UINT message, WPARAM wParam, LPARAM lParam,
                                    const QByteArray &payload, int timeoutMs)
{
    const std::optional<Endpoint> endpoint = endpointOf(window);
    if (!endpoint || static_cast<std::uint32_t>(payload.size()) > kMaxPayload)
        return std::nullopt;
    const bool post = kind == FrameKind::Post;
    const QDeadlineTimer deadline(post ? kPostRoomMs : std::max(timeoutMs, 0));
    // Waiting on our own process from a thread with an event loop: let the loop run, or the
    // receiver (perhaps this very thread) could never answer.
    const bool pump = !post && endpoint->processId == static_cast<DWORD>(::getpid())
        && QAbstractEventDispatcher::instance(QThread::currentThread()) != nullptr;
    Socket socket;
    if (socket.fd() < 0 || !connectTo(socket.fd(), endpoint->socketPath, deadline)) {
        qCDebug(lcSession) << "window" << window << "does not take messages:" << errnoText();
        return std::nullopt;
    }
    if (peerUid(socket.fd()) != static_cast<long>(::getuid())) {
        qCWarning(lcSession) << "refused: the endpoint of window" << window << "belongs to another user";
        return std::nullopt;
    }
    FrameHeader header{kFrameMagic, static_cast<std::uint32_t>(kind), window, message, wParam, lParam,
                       static_cast<std::uint32_t>(payload.size()), 0};
    QByteArray frame(reinterpret_cast<const char *>(&header), sizeof header);
    frame += payload;
    if (!sendAll(socket.fd(), frame, deadline))
        return std::nullopt;
    if (post)
        return LRESULT{0};
    const std::optional<FrameReply> reply = readReply(socket.fd(), deadline, pump);
    if (!reply || !reply->ok)
        return std::nullopt;
    return reply->result;
}

} // namespace quorvel::platform
