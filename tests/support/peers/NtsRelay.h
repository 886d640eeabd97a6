// A relay of ours on the path of NTP datagrams: it takes a client's requests on one loopback
// address and passes them to the server on another, and may tamper with the replies the way
// an attacker on the path would.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvel::test {

class NtpRelay {
public:
    enum class Tamper {
        None,
        ChangeByte,          // one byte of the reply's header changed (its transmit time)
        Replay,              // the first reply kept and sent again for every later request
        StripAuthenticator,  // the reply cut before its last extension field
    };
    // Listens on listenHost:port and passes to 127.0.0.1:port.
    NtpRelay(const QString &listenHost, quint16 port);
    ~NtpRelay();
    NtpRelay(const NtpRelay &) = delete;
    NtpRelay &operator=(const NtpRelay &) = delete;

    bool ok() const { return m_listen >= 0; }
    QString error() const { return m_error; }
    void setTamper(Tamper t) { m_tamper = t; }
    // Every request passed on so far.
    std::vector<QByteArray> requests() const;

private:
    void run();
    QByteArray tampered(const QByteArray &reply);

    int m_listen = -1;
    int m_upstream = -1;
    quint16 m_port = 0;
    QString m_error;
    std::atomic<Tamper> m_tamper{Tamper::None};
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<QByteArray> m_requests;
    QByteArray m_firstReply;
    std::thread m_thread;
};

// The extension fields of an NTP datagram after its 48-byte header, as (type, body).
std::vector<std::pair<quint16, QByteArray>> ntpExtensionFields(const QByteArray &datagram);

} // namespace quorvel::test
