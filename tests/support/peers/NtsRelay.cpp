/*
 * Forwards UDP datagrams both ways between a client and a server, with two sockets and one
 * background thread. The constructor binds both sockets before it starts the thread, and the
 * destructor joins the thread before it closes them, so run() never polls a closed descriptor.
 * Requests are recorded and sent on unchanged; replies go through tampered() first. The mutex
 * guards the recorded requests and the kept first reply.
 */
#include "tests/support/peers/NtsRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvel::test {

namespace {

int boundSocket(const char *host, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, host, &a.sin_addr);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

quint16 read16(const QByteArray &d, qsizetype at)
{
    // The quint8 casts stop a byte of 0x80 or more from being sign-extended. The high byte comes
    // first: 0x01 0x04 reads as 260.
    return quint16((quint8(d[at]) << 8) | quint8(d[at + 1]));
}

} // namespace

std::vector<std::pair<quint16, QByteArray>> ntpExtensionFields(const QByteArray &datagram)
{
    std::vector<std::pair<quint16, QByteArray>> fields;
    qsizetype at = 48;
    while (at + 4 <= datagram.size()) {
        const quint16 length = read16(datagram, at + 2);
        // The length includes the field's own four-byte header, and a length of 0 would never move
        // the loop on. A length of 36 at offset 48 gives a 32-byte body and the next field at 84.
        if (length < 4 || at + length > datagram.size())
            break;
        fields.emplace_back(read16(datagram, at), datagram.mid(at + 4, length - 4));
        at += length;
    }
    return fields;
}

NtpRelay::NtpRelay(const QString &listenHost, quint16 port) : m_port(port)
{
    m_listen = boundSocket(listenHost.toLatin1().constData(), port);
    m_upstream = boundSocket("127.0.0.1", 0);
    if (m_listen < 0 || m_upstream < 0) {
        m_error = QStringLiteral("cannot bind the relay on %1:%2").arg(listenHost).arg(port);
        if (m_listen >= 0)
            ::close(m_listen);
        // ok() looks at m_listen alone, so it must be -1 even when only the upstream socket
        // failed.
        m_listen = -1;
        return;
    }
    m_thread = std::thread([this] { run(); });
}

NtpRelay::~NtpRelay()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
    if (m_upstream >= 0)
        ::close(m_upstream);
}

std::vector<QByteArray> NtpRelay::requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

QByteArray NtpRelay::tampered(const QByteArray &reply)
{
    const std::lock_guard lock(m_mutex);
    const bool first = m_firstReply.isEmpty();
    // Kept in every mode, so Replay may send a reply from before it was switched on.
    if (first)
        m_firstReply = reply;
    QByteArray out = reply;
    switch (m_tamper.load()) {
    case Tamper::ChangeByte:
        out[47] = char(out[47] ^ 0x01);
        break;
    case Tamper::Replay:
        out = m_firstReply;
        break;
    case Tamper::StripAuthenticator: {
        qsizetype at = 48, last = 48;
        for (const auto &field : ntpExtensionFields(reply)) {
            last = at;
            at += 4 + field.second.size();
        }
        out.truncate(last);
        break;
    }
    case Tamper::None:
        break;
    }
    return out;
}

void NtpRelay::run()
{
    sockaddr_in client{};
    socklen_t clientLength = 0;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(m_port);
    ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    char buffer[2048];
    while (!m_stop) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_upstream, POLLIN, 0}};
        // The 50 ms limit bounds how long the destructor waits for an idle thread to see m_stop.
        if (::poll(fds, 2, 50) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            clientLength = sizeof client;
            const ssize_t n = ::recvfrom(m_listen, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&client), &clientLength);
            if (n > 0) {
                {
                    const std::lock_guard lock(m_mutex);
                    m_requests.emplace_back(buffer, qsizetype(n));
                }
                ::sendto(m_upstream, buffer, size_t(n), 0, reinterpret_cast<sockaddr *>(&server), sizeof server);
            }
        }
        if (fds[1].revents & POLLIN) {
            const ssize_t n = ::recv(m_upstream, buffer, sizeof buffer, 0);
            // clientLength stays 0 until a request arrives. Replies go to the latest sender, so
            // the relay suits one client at a time.
            if (n > 0 && clientLength > 0) {
                const QByteArray out = tampered(QByteArray(buffer, qsizetype(n)));
                ::sendto(m_listen, out.constData(), size_t(out.size()), 0, reinterpret_cast<sockaddr *>(&client), clientLength);
            }
        }
    }
}

} // namespace quorvel::test
