// Real time servers and proxies on loopback for tests and benchmarks, and a keyring on a
// session bus of its own: each is started in the background, waited for, and stopped by its
// process id when it goes.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <sys/types.h>

namespace quorvel::test {

// A port that nothing on 127.0.0.1 uses at the moment, for TCP or UDP.
quint16 freePort(bool udp);

// A TCP port on 127.0.0.1 that takes connections (the kernel completes them) and never
// answers: a server that has gone silent.
class SilentTcpListener {
public:
    SilentTcpListener();
    ~SilentTcpListener();
    SilentTcpListener(const SilentTcpListener &) = delete;
    SilentTcpListener &operator=(const SilentTcpListener &) = delete;
    bool ok() const { return m_port != 0; }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

// The libfaketime preload library, or empty when it is not installed.
QString fakeTimeLibrary();

// A daemon started from an argument vector (no shell), its output kept in a log file.
class DaemonProcess {
public:
    DaemonProcess() = default;
    ~DaemonProcess();
    DaemonProcess(const DaemonProcess &) = delete;
    DaemonProcess &operator=(const DaemonProcess &) = delete;

    // extraEnv entries are "NAME=value".
    bool start(const QStringList &argv, const QStringList &extraEnv, const QString &logFile, QString *error);
    void stop();
    bool running();
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// Waits (bounded) until a TCP port accepts or a UDP port is bound on host.
bool waitForTcpPort(const QString &host, quint16 port, std::chrono::milliseconds timeout);
bool waitForUdpPort(const QString &host, quint16 port, std::chrono::milliseconds timeout);

// Runs a program to its end (bounded) and returns its exit status, -1 on failure to run;
// output goes to *output when given.
int runToEnd(const QStringList &argv, const QStringList &extraEnv = {}, QString *output = nullptr,
             std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Common ground of the peers: a temporary folder for configuration, logs and pid files.
class Peer {
public:
    virtual ~Peer() = default;
    quint16 port() const { return m_port; }
    // The reason the last start failed, with the daemon's log.
    QString error() const { return m_error; }
    // Whether the last start failed because the daemon (or libfaketime) is not installed,
    // rather than because it would not run: only that may skip a test.
    bool unavailable() const { return m_unavailable; }

protected:
    bool fail(const QString &why);
    bool missing(const QString &what);
    QString file(const QString &name) const { return m_dir.filePath(name); }
    bool writeFile(const QString &name, const QString &text);

    QTemporaryDir m_dir;
    DaemonProcess m_process;
    quint16 m_port = 0;
    QString m_error;
    QString m_log;
    bool m_unavailable = false;
};

// chronyd as an SNTP server on 127.0.0.1 and ::1. Without a local stratum it answers
// "unsynchronised"; with fakeOffset it serves a clock shifted by libfaketime: relative
// ("+3600") or from an absolute start in UTC ("@2036-02-08 00:00:00").
// With an NTS certificate and key it is also an NTS server: key establishment on ntsPort(),
// telling clients to send their NTP requests to ntpServer when one is given.
class ChronyPeer : public Peer {
public:
    struct Options {
        bool localStratum = true;
        QString fakeOffset;
    };
    bool start(const Options &options);
    // Before start: serve NTS with this certificate and key (PEM files); ntpServer, when
    // given, is "ntsntpserver" (another address of the NTP port: a relay).
    void serveNts(const QString &certificate, const QString &key, const QString &ntpServer = {});
    quint16 ntsPort() const { return m_ntsPort; }
    // Stops chronyd and starts it again on the same ports: an NTS server with new keys, which
    // no longer knows the cookies it gave out.
    bool restart(const Options &options);

private:
    bool launch(const Options &options);
    QString m_ntsCertificate, m_ntsKey, m_ntpServer;
    quint16 m_ntsPort = 0;
};

// Certificates made with certtool for a test: an authority and server certificates it signs.
class TestCertificates {
public:
    TestCertificates() = default;
    // Makes the authority; false (error() says why) when certtool is missing or fails.
    bool makeAuthority(const QString &name);
    // A server certificate and key for dnsName signed by the authority, valid now unless
    // expired; returns its base name (base + ".crt", base + ".key") or empty on failure.
    QString makeServer(const QString &base, const QString &dnsName, bool expired = false);
    QString authority() const { return m_dir.filePath("ca.crt"); }
    QString error() const { return m_error; }
    bool unavailable() const { return m_unavailable; }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    bool certtool(const QStringList &args);
    QTemporaryDir m_dir;
    QString m_error;
    bool m_unavailable = false;
};

// xinetd's internal RFC 868 service on 127.0.0.1, optionally on a shifted clock.
class XinetdTimePeer : public Peer {
public:
    bool start(const QString &fakeOffset = QString());
};

// danted as a SOCKS 4 and 5 proxy on 127.0.0.1 that lets clients reach 127.0.0.0/8 only.
class DantePeer : public Peer {
public:
    enum class Method { None, Username };
    bool start(Method method);
};

// A system account made for one test (useradd and chpasswd; root only), removed at the end.
class TestUser {
public:
    TestUser() = default;
    ~TestUser();
    TestUser(const TestUser &) = delete;
    TestUser &operator=(const TestUser &) = delete;
    // Making accounts needs root; elsewhere the tests that need one skip.
    static bool canCreate();
    bool create(const QString &password, QString *error);
    QString name() const { return m_name; }

private:
    QString m_name;
};

// sshd on a test port with its own keys, and "ssh -N -D" into it: a SOCKS 4, 4A and 5
// proxy without authentication on port().
class SshSocksPeer : public Peer {
public:
    bool start();

private:
    DaemonProcess m_client;
};

// python3's http.server on 127.0.0.1, serving the files put in its folder.
class HttpFilePeer : public Peer {
public:
    bool start();
    // "http://127.0.0.1:PORT", the base that paths are added to.
    QString baseUrl() const;
    // Serves bytes at "/" + name ("folder/file" too) from now on; false when the file cannot be written.
    bool serve(const QString &name, const QByteArray &bytes);
    // How many GET requests for path ("/updateinfo2.txt") it has answered.
    int requests(const QString &path) const;
};

// tinyproxy as an HTTP proxy on 127.0.0.1 for clients on 127.0.0.1, asking for a user name
// and password (Basic) when a user is given.
class TinyproxyPeer : public Peer {
public:
    struct Options {
        QString user;
        QString password;
    };
    bool start(const Options &options);
    // How many requests for url it has passed on or refused.
    int requests(const QString &url) const;
};

// A session bus of its own (dbus-daemon, nothing activated on demand) with
// gnome-keyring-daemon's Secret Service on it, its files in the peer's folder. By default its
// login collection is made and unlocked with a throw-away password; without one, the first
// write asks the user to choose a keyring's password, through gcr's prompter once it runs
// (startPrompter). Clients find it at address().
class KeyringPeer : public Peer {
public:
    bool start(bool withKeyring = true);
    QString address() const { return m_address; }
    // secret-tool on this bus: its exit status, its output in *output.
    int secretTool(const QStringList &args, QString *output) const;
    // Ends the keyring, leaving the bus: every later request fails.
    void stopKeyring() { m_keyring.stop(); }
    // gcr-prompter on this bus, showing its prompts on the X display; it ends by itself a
    // few seconds after its last prompt.
    bool startPrompter(const QString &display);

private:
    DaemonProcess m_prompter;
    DaemonProcess m_keyring;  // m_process is the bus; these go first
    QString m_address;
};

} // namespace quorvel::test

// Starts a peer inside a test (started: the call that starts it): the test is skipped where
// the peer's program is not installed, and fails where it is but would not start.
#define START_PEER_OR_SKIP(peer, started)                                                                              \
    if (!(started)) {                                                                                                  \
        if ((peer).unavailable())                                                                                      \
            GTEST_SKIP() << "peer not installed: " << (peer).error().toStdString();                                    \
        FAIL() << "peer did not start: " << (peer).error().toStdString();                                              \
    }                                                                                                                  \
    static_assert(true)
