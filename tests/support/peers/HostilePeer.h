// A time server of our own on loopback for the replies that no real server sends.
#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace quorvel::test {

// One socket on 127.0.0.1 (a port of its own) served by a thread until its owner goes.
class LoopbackServer {
public:
    explicit LoopbackServer(bool udp);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    void start(std::function<void()> serve);
    bool ok() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    quint16 port() const { return m_port; }
    // Waits until the socket is readable; false when the owner is going.
    bool waitForWork() const;

private:
    int m_fd = -1;
    int m_stop[2] = {-1, -1};
    quint16 m_port = 0;
    std::thread m_thread;
};

class HostileSntpPeer {
public:
    enum class Behaviour {
        Good,             // a valid reply, offset() ahead of our clock
        WrongOriginate,
        Short,            // 47 bytes
        ZeroTransmit,
        Stratum16,
        KissOfDeath,      // stratum 0, reference id "RATE"
        ClientMode,
        FromOtherPort,    // a valid reply, sent from another port of 127.0.0.1
        FromOtherAddress, // a valid reply, sent from 127.0.0.2 with the same port
        StaleThenGood,    // first a reply with the wrong originate, then a valid one
        Silent,
        Version0,
        ReceiveOne,           // receive timestamp 1: read in the era nearest us, ten years on
        ReceiveAfterTransmit, // received 100 000 s after it was sent
        HeldTooLong,          // received 10 s before it was sent: longer than the round trip
        RootDistanceMax,      // root delay and root dispersion 0xFFFFFFFF
    };
    HostileSntpPeer(Behaviour behaviour, std::chrono::milliseconds offset = std::chrono::seconds(5));
    HostileSntpPeer(const HostileSntpPeer &) = delete;
    HostileSntpPeer &operator=(const HostileSntpPeer &) = delete;

    bool ok() const { return m_server.ok(); }
    quint16 port() const { return m_server.port(); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
    int requests() const { return m_requests; }

private:
    void serve();
    void answer(const char *request, const void *from, unsigned fromLen);

    Behaviour m_behaviour;
    std::chrono::milliseconds m_offset;
    std::atomic<int> m_requests{0};
    LoopbackServer m_server; // last: stops serving before the rest goes
};

class HostileTimePeer {
public:
    enum class Behaviour {
        Good,          // the four bytes of our clock plus offset(), then close
        FourZeroBytes,
        CloseAfterTwo,
        FiveBytes,
        FourAndHold,   // the four bytes, then the connection stays open
        Silent,        // accepts and never sends
    };
    HostileTimePeer(Behaviour behaviour, std::chrono::seconds offset = std::chrono::seconds(5));
    HostileTimePeer(const HostileTimePeer &) = delete;
    HostileTimePeer &operator=(const HostileTimePeer &) = delete;

    bool ok() const { return m_server.ok(); }
    quint16 port() const { return m_server.port(); }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
    int connections() const { return m_connections; }

private:
    void serve();

    Behaviour m_behaviour;
    std::chrono::seconds m_offset;
    std::atomic<int> m_connections{0};
    LoopbackServer m_server; // last: stops serving before the rest goes
};

} // namespace quorvel::test
