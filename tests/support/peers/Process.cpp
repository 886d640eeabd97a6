// Processes and ports for the peers: spawning from argument vectors, bounded waits, stopping by pid.
#include "tests/support/peers/Peers.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace quorvel::test {

namespace {

using namespace std::chrono_literals;

// Turns byte strings into the null-terminated array of char pointers that posix_spawnp takes. The
// pointers lead into storage, so they are good only while this object lives and storage is left
// alone.
struct CStrings {
    std::vector<QByteArray> storage;
    std::vector<char *> pointers;
    explicit CStrings(const QList<QByteArray> &items)
    {
        storage.assign(items.begin(), items.end());
        for (QByteArray &s : storage)
            pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
};

QList<QByteArray> environmentWith(const QStringList &extra)
{
    QList<QByteArray> env;
    QStringList names;
    // The name keeps its '=', so that "TZ=" replaces TZ but not TZDIR. Every entry needs an '=':
    // without one the prefix is empty and matches each inherited variable.
    for (const QString &kv : extra)
        names << kv.left(kv.indexOf('=') + 1);
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        bool replaced = false;
        for (const QString &n : names)
            replaced = replaced || entry.startsWith(n.toLocal8Bit());
        if (!replaced)
            env << entry;
    }
    for (const QString &kv : extra)
        env << kv.toLocal8Bit();
    return env;
}

// Returns the child's process id, or -1 with the reason in *error. The caller has to reap the
// child. With outFd below 0 the child writes to our own stdout and stderr.
pid_t spawn(const QStringList &argv, const QStringList &extraEnv, int outFd, QString *error)
{
    QList<QByteArray> args;
    for (const QString &a : argv)
        args << a.toLocal8Bit();
    CStrings cargs(args);
    CStrings cenv(environmentWith(extraEnv));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) {
        // The copies made by dup2 lack the close-on-exec flag, so 1 and 2 stay open in the program
        // while outFd itself may close.
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
        posix_spawn_file_actions_adddup2(&actions, outFd, 2);
    }
    // Its own process group, so that a daemon's helpers are stopped with it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    // Group 0 means a new group numbered like the child's pid, which is why stop() can signal
    // -m_pid.
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none;
    sigemptyset(&none);
    // A child inherits the blocked signals of the thread that starts it; with SIGTERM blocked,
    // stop() would have to wait out its limit and kill.
    posix_spawnattr_setsigmask(&attr, &none);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, cargs.pointers[0], &actions, &attr, cargs.pointers.data(), cenv.pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawnp returns the error number itself, so the message is made from rc and not from
    // errno.
    if (rc != 0) {
        if (error)
            *error = QStringLiteral("cannot start %1: %2").arg(argv.value(0), QString::fromLocal8Bit(std::strerror(rc)));
        return -1;
    }
    return pid;
}

// Polls every 10 ms, and at least once even with a timeout of zero. ECHILD counts as gone because
// there is nothing left to wait for; *status is then not filled in.
bool reap(pid_t pid, std::chrono::milliseconds timeout, int *status)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
        const pid_t r = ::waitpid(pid, status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD))
            return true;
        std::this_thread::sleep_for(10ms);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// False only when something holds the port; a family this machine lacks holds nothing.
bool tryBind(const QString &host, quint16 port, bool udp)
{
    const bool v6 = host.contains(':');
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
    if (fd < 0)
        return true;
    sockaddr_storage ss{};
    socklen_t len;
    if (v6) {
        auto *a = reinterpret_cast<sockaddr_in6 *>(&ss);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(port);
        ::inet_pton(AF_INET6, host.toLatin1().constData(), &a->sin6_addr);
        len = sizeof *a;
    } else {
        auto *a = reinterpret_cast<sockaddr_in *>(&ss);
        a->sin_family = AF_INET;
        a->sin_port = htons(port);
        ::inet_pton(AF_INET, host.toLatin1().constData(), &a->sin_addr);
        len = sizeof *a;
    }
    // Other bind errors, such as an address this machine does not have, do not count as in use.
    const bool inUse = ::bind(fd, reinterpret_cast<sockaddr *>(&ss), len) != 0 && errno == EADDRINUSE;
    ::close(fd);
    return !inUse;
}

bool tryConnect(const QString &host, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, host.toLatin1().constData(), &a.sin_addr);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// Binds to port 0 so that the kernel picks a number, reads it back with getsockname, and closes
// the socket so that a peer can take the port. When the other checks refuse the number it starts
// over with a new one. Returns 0 when no socket could be made or bound.
quint16 freePort(bool udp)
{
    const int fd = ::socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    quint16 port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0)
        ::close(fd);
    // The same number must be free for the other protocol and on ::1 too for dual-stack peers.
    if (port && (!tryBind("127.0.0.1", port, !udp) || !tryBind("::1", port, udp)))
        return freePort(udp);
    return port;
}

SilentTcpListener::SilentTcpListener() : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // m_port is set only once every step has worked, and ok() relies on that. Connections wait in
    // the backlog of 16, as nothing calls accept.
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(m_fd, 16) == 0
        && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        m_port = ntohs(a.sin_port);
}

SilentTcpListener::~SilentTcpListener()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString fakeTimeLibrary()
{
    for (const char *p : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                          "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1"}) {
        if (QFileInfo::exists(p))
            return QString::fromLatin1(p);
    }
    return QString();
}

DaemonProcess::~DaemonProcess() { stop(); }

bool DaemonProcess::start(const QStringList &argv, const QStringList &extraEnv, const QString &logFile, QString *error)
{
    // An earlier child must go first, or its pid would be overwritten and nothing could stop it.
    stop();
    // Appending keeps the output of earlier runs when a daemon is started again with the same log.
    const int fd = ::open(logFile.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    m_pid = spawn(argv, extraEnv, fd, error);
    if (fd >= 0)
        ::close(fd);
    return m_pid > 0;
}

bool DaemonProcess::running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    // This also reaps a child that has ended. Its pid may then be reused, so it is forgotten here
    // and stop() cannot signal a stranger.
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

void DaemonProcess::stop()
{
    // The guard matters beyond saving work: kill with -1 would signal every process we are allowed
    // to.
    if (m_pid <= 0)
        return;
    int status = 0;
    ::kill(m_pid, SIGTERM);
    // SIGTERM goes to the daemon alone, which gets three seconds to end in order. Only after that
    // is its whole group killed, so the call can take about six seconds.
    if (!reap(m_pid, 3s, &status)) {
        ::kill(-m_pid, SIGKILL);
        ::kill(m_pid, SIGKILL);
        reap(m_pid, 3s, &status);
    }
    m_pid = -1;
}

bool waitForTcpPort(const QString &host, quint16 port, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (tryConnect(host, port))
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

bool waitForUdpPort(const QString &host, quint16 port, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        // UDP has no handshake to try, so the port counts as served once our own bind finds it in
        // use.
        if (!tryBind(host, port, true))
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Collects stdout and stderr together through one pipe while it waits. *output is filled after a
// timeout too, with what was read until then.
int runToEnd(const QStringList &argv, const QStringList &extraEnv, QString *output, std::chrono::milliseconds timeout)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = spawn(argv, extraEnv, pipeFds[1], nullptr);
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return -1;
    }
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    QByteArray text;
    const auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < end) {
        char buf[4096];
        ssize_t n;
        // Reading during the wait keeps the child from blocking on a full pipe. The descriptor is
        // non-blocking, so a quiet child cannot hold up the deadline check.
        while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0)
            text.append(buf, n);
        done = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!done)
            std::this_thread::sleep_for(10ms);
    }
    if (!done) {
        ::kill(pid, SIGKILL);
        reap(pid, 3s, &status);
    }
    char buf[4096];
    ssize_t n;
    // Picks up what the child wrote between the last read and its end. A helper that still holds
    // the pipe open cannot stall this, as an empty pipe ends the loop.
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0)
        text.append(buf, n);
    ::close(pipeFds[0]);
    if (output)
        *output = QString::fromLocal8Bit(text);
    // A program that was killed, by the timeout or by another signal, has no exit status and gives
    // -1.
    if (!done || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace quorvel::test
