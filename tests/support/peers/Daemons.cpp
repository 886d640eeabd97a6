// The real peers: chronyd, xinetd's time service, danted, sshd with "ssh -D", python3's
// http.server, tinyproxy, gnome-keyring.
#include "tests/support/peers/Peers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quorvel::test {

namespace {

using namespace std::chrono_literals;

// Bounds each single wait, not a whole start: a peer that waits for two ports can take twice as
// long.
constexpr auto kStartTimeout = 5s;

// A file that is missing or cannot be opened reads as empty, so fail() then adds no log and the
// request counters give 0.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

// The environment of a daemon on a shifted clock; the caller checked that libfaketime is there.
QStringList fakeTimeEnv(const QString &offset)
{
    // No offset means no extra variables, and the daemon runs on the real clock.
    if (offset.isEmpty())
        return {};
    const QString lib = fakeTimeLibrary();
    // The daemons' timers run on the monotonic clock, which stays true; an absolute start
    // ("@2036-02-08 00:00:00") is read in UTC.
    return {"LD_PRELOAD=" + lib, "FAKETIME=" + offset, "FAKETIME_DONT_FAKE_MONOTONIC=1",
            "FAKETIME_NO_CACHE=1", "TZ=UTC"};
}

// Looks through fixed system folders instead of PATH, which often lacks the sbin folders for an
// ordinary user. The first match wins; an empty string means that the program is not installed,
// and the start methods turn it into missing().
QString findProgram(const QString &name)
{
    for (const QString &dir : {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"),
                               QStringLiteral("/usr/libexec")}) {
        if (QFile::exists(dir + "/" + name))
            return dir + "/" + name;
    }
    return QString();
}

// Waits (bounded) until ready() holds.
bool waitUntil(const std::function<bool()> &ready, std::chrono::milliseconds timeout)
{
    // The steady clock keeps the limit right when the system time is changed during the wait.
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Tested before the deadline, so ready() runs at least once even with a zero timeout. A
        // slow ready() can overrun the limit, since the time is only looked at between calls.
        if (ready())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
}

} // namespace

// Marks the peer as unavailable, which tells a program that is not there from one that failed to
// work. The result is false so that a start method can return it directly.
bool Peer::missing(const QString &what)
{
    fail(what + QStringLiteral(" is not installed"));
    // Set after fail(), which clears the flag.
    m_unavailable = true;
    return false;
}

// Ends a start that went wrong and keeps the reason together with the end of the log. Only
// m_process is stopped here, so a start method that already runs a second process has to stop that
// one itself.
bool Peer::fail(const QString &why)
{
    m_process.stop();
    m_unavailable = false;
    m_error = why;
    // Read after the stop, so that what the daemon wrote while ending is included. m_log must
    // already name the log that explains the failure; some callers switch it just before they
    // call.
    const QString log = readAll(m_log);
    if (!log.isEmpty())
        m_error += QStringLiteral("\n--- log ---\n") + log.right(3000);
    return false;
}

// Replaces any earlier content. The count is compared with the UTF-8 size, since the number of
// characters differs from it for text outside ASCII.
bool Peer::writeFile(const QString &name, const QString &text)
{
    QFile f(file(name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size();
}

// Chooses the ports and writes chrony.conf, then leaves the process to launch(). Ports and
// configuration stay in place for restart(). Certificates have to be given to serveNts() before
// this call, because their lines are written here.
bool ChronyPeer::start(const Options &options)
{
    const QString chronyd = findProgram("chronyd");
    if (chronyd.isEmpty())
        return missing("chronyd");
    if (!options.fakeOffset.isEmpty() && fakeTimeLibrary().isEmpty())
        return missing("libfaketime");
    // The argument is true for a UDP port, as NTP needs, and false for the TCP ports elsewhere.
    m_port = freePort(true);
    m_log = file("chronyd.log");
    // The last two command settings close chronyd's control channels, both the UDP port and the
    // Unix socket, so that it does not meet a chronyd that the system runs.
    QString conf = QStringLiteral("allow 127.0.0.1\nallow ::1\nbindaddress 127.0.0.1\nbindaddress ::1\n"
                                  "port %1\ncmdport 0\nbindcmdaddress /\npidfile %2\n")
                       .arg(m_port)
                       .arg(file("chronyd.pid"));
    // Lets chronyd serve its own clock as synchronized although it has no time source. Without
    // this line its replies say that it is not synchronized.
    if (options.localStratum)
        conf += QStringLiteral("local stratum 8\n");
    // Zero tells launch() that there is no NTS port to wait for, also when an earlier start had
    // one.
    m_ntsPort = 0;
    if (!m_ntsCertificate.isEmpty()) {
        m_ntsPort = freePort(false);
        // No helper processes: the key establishment runs in chronyd, which the test stops.
        conf += QStringLiteral("ntsservercert %1\nntsserverkey %2\nntsport %3\nntsprocesses 0\n")
                    .arg(m_ntsCertificate, m_ntsKey)
                    .arg(m_ntsPort);
        // Key establishment then names this server to the client as the one to ask for the time,
        // in place of the host it connected to.
        if (!m_ntpServer.isEmpty())
            conf += QStringLiteral("ntsntpserver %1\n").arg(m_ntpServer);
    }
    if (!writeFile("chrony.conf", conf))
        return fail("cannot write chrony.conf");
    return launch(options);
}

// Starts chronyd again on the same ports and with the same chrony.conf, for instance to shift its
// clock between two requests. Only the fake offset of the options counts here, since localStratum
// went into the file in start().
bool ChronyPeer::restart(const Options &options)
{
    m_process.stop();
    return launch(options);
}

bool ChronyPeer::launch(const Options &options)
{
    QString error;
    // With -d chronyd stays in the foreground, so m_process holds the daemon itself and its
    // messages reach m_log. With -x it leaves the system clock alone and only serves time.
    if (!m_process.start({findProgram("chronyd"), "-d", "-x", "-u", "root", "-f", file("chrony.conf")},
                         fakeTimeEnv(options.fakeOffset), m_log, &error))
        return fail(error);
    if (!waitForUdpPort("127.0.0.1", m_port, kStartTimeout))
        return fail(QStringLiteral("chronyd did not bind UDP port %1").arg(m_port));
    // NTS key establishment listens on TCP, apart from the NTP port, so a bound UDP port does not
    // show that it is ready.
    if (m_ntsPort != 0 && !waitForTcpPort("127.0.0.1", m_ntsPort, kStartTimeout))
        return fail(QStringLiteral("chronyd did not listen for NTS on port %1").arg(m_ntsPort));
    return true;
}

// Only keeps the values. They take effect at the next start(), not at restart(), which does not
// write the configuration again. An empty certificate means no NTS.
void ChronyPeer::serveNts(const QString &certificate, const QString &key, const QString &ntpServer)
{
    m_ntsCertificate = certificate;
    m_ntsKey = key;
    m_ntpServer = ntpServer;
}

// Runs certtool to its end and keeps its arguments and output in m_error when it fails.
bool TestCertificates::certtool(const QStringList &args)
{
    QString output;
    if (runToEnd(QStringList{findProgram("certtool")} + args, {}, &output) == 0)
        return true;
    m_error = QStringLiteral("certtool %1 failed: %2").arg(args.join(' '), output);
    return false;
}

// Makes ca.key and the self-signed certificate at authority(), valid for 30 days. It has to
// succeed before makeServer(), which signs with both files.
bool TestCertificates::makeAuthority(const QString &name)
{
    if (findProgram("certtool").isEmpty()) {
        m_unavailable = true;
        m_error = QStringLiteral("certtool is not installed");
        return false;
    }
    QFile tmpl(path("ca.tmpl"));
    if (!tmpl.open(QIODevice::WriteOnly)
        || tmpl.write(QStringLiteral("cn = \"%1\"\nca\ncert_signing_key\nexpiration_days = 30\n").arg(name).toUtf8()) < 0)
        return false;
    // Closing flushes the template to disk before certtool, a separate process, reads it.
    tmpl.close();
    // The key comes first, because the certificate is made from it; && skips the second step when
    // the first fails.
    return certtool({"--generate-privkey", "--key-type=ecdsa", "--outfile", path("ca.key")})
           && certtool({"--generate-self-signed", "--load-privkey", path("ca.key"), "--template", path("ca.tmpl"),
                        "--outfile", authority()});
}

// Makes a key and a certificate signed by the authority, and returns their common path without an
// extension: for base "server" the files are server.key and server.crt beside server.tmpl. An
// empty string means failure.
QString TestCertificates::makeServer(const QString &base, const QString &dnsName, bool expired)
{
    // The expired certificate was valid in January 2020 only. It has the same names and the same
    // authority as a current one, so its dates are the one thing a client can object to.
    const QString validity = expired ? QStringLiteral("activation_date = \"2020-01-01 00:00:00\"\n"
                                                      "expiration_date = \"2020-02-01 00:00:00\"\n")
                                     : QStringLiteral("expiration_days = 30\n");
    QFile tmpl(path(base + ".tmpl"));
    const QString text = QStringLiteral("cn = \"%1\"\ndns_name = \"%1\"\ntls_www_server\nsigning_key\n").arg(dnsName) + validity;
    if (!tmpl.open(QIODevice::WriteOnly) || tmpl.write(text.toUtf8()) < 0)
        return QString();
    tmpl.close();
    if (!certtool({"--generate-privkey", "--key-type=ecdsa", "--outfile", path(base + ".key")})
        || !certtool({"--generate-certificate", "--load-privkey", path(base + ".key"), "--load-ca-certificate",
                      authority(), "--load-ca-privkey", path("ca.key"), "--template", path(base + ".tmpl"), "--outfile",
                      path(base + ".crt")}))
        return QString();
    return path(base);
}

// INTERNAL makes xinetd answer the time service itself, without starting a program, so the fake
// clock given to xinetd is the one that shows in the replies. The high cps limit keeps many quick
// connections from switching the service off for a while.
bool XinetdTimePeer::start(const QString &fakeOffset)
{
    const QString xinetd = findProgram("xinetd");
    if (xinetd.isEmpty())
        return missing("xinetd");
    if (!fakeOffset.isEmpty() && fakeTimeLibrary().isEmpty())
        return missing("libfaketime");
    QString error;
    const QStringList env = fakeTimeEnv(fakeOffset);
    m_port = freePort(false);
    // xinetd writes this log through -filelog, while its plain output goes to xinetd.out. A
    // failure shows this one.
    m_log = file("xinetd.log");
    // UNLISTED: otherwise xinetd insists on the port of /etc/services.
    const QString conf = QStringLiteral("defaults\n{\n  cps = 10000 1\n}\n"
                                        "service time\n{\n  type = INTERNAL UNLISTED\n  id = time-stream\n"
                                        "  socket_type = stream\n  protocol = tcp\n  wait = no\n  user = root\n"
                                        "  bind = 127.0.0.1\n  port = %1\n}\n")
                             .arg(m_port);
    if (!writeFile("xinetd.conf", conf))
        return fail("cannot write xinetd.conf");
    // Without -dontfork xinetd would move to the background, and m_process would hold a process
    // that has already ended.
    if (!m_process.start({xinetd, "-dontfork", "-filelog", m_log, "-f", file("xinetd.conf"), "-pidfile",
                          file("xinetd.pid")},
                         env, file("xinetd.out"), &error))
        return fail(error);
    if (!waitForTcpPort("127.0.0.1", m_port, kStartTimeout))
        return fail(QStringLiteral("xinetd did not listen on port %1").arg(m_port));
    return true;
}

// Runs a SOCKS server that passes TCP connects from loopback to loopback and blocks everything
// else, so a test cannot reach outside through it. With Method::Username the client has to log in
// with a system account, such as one made by TestUser; otherwise no login is asked for.
bool DantePeer::start(Method method)
{
    const QString danted = findProgram("danted");
    if (danted.isEmpty())
        return missing("danted");
    m_port = freePort(false);
    m_log = file("danted.log");
    const QString conf = QStringLiteral("logoutput: %1\n"
                                        "internal: 127.0.0.1 port = %2\n"
                                        "external: 127.0.0.1\n"
                                        "clientmethod: none\n"
                                        "socksmethod: %3\n"
                                        "user.privileged: root\n"
                                        "user.unprivileged: nobody\n"
                                        "client pass {\n"
                                        "  from: 127.0.0.0/8 to: 0.0.0.0/0\n"
                                        "}\n"
                                        "socks pass {\n"
                                        "  from: 127.0.0.0/8 to: 127.0.0.0/8\n"
                                        "  command: connect\n"
                                        "  protocol: tcp\n"
                                        "}\n"
                                        "socks block {\n"
                                        "  from: 0.0.0.0/0 to: 0.0.0.0/0\n"
                                        "}\n")
                             .arg(m_log)
                             .arg(m_port)
                             .arg(method == Method::Username ? "username" : "none");
    if (!writeFile("danted.conf", conf))
        return fail("cannot write danted.conf");
    QString error;
    // The log named in the configuration is m_log; danted.out only takes what is printed outside
    // it.
    if (!m_process.start({danted, "-f", file("danted.conf"), "-p", file("danted.pid")}, {}, file("danted.out"), &error))
        return fail(error);
    if (!waitForTcpPort("127.0.0.1", m_port, kStartTimeout))
        return fail(QStringLiteral("danted did not listen on port %1").arg(m_port));
    return true;
}

// m_name is set only after useradd succeeded, so this removes no account that was not made here.
TestUser::~TestUser()
{
    if (!m_name.isEmpty())
        runToEnd({findProgram("userdel"), "-f", m_name});
}

// useradd and chpasswd need root, so a test can ask this first and skip itself.
bool TestUser::canCreate() { return ::geteuid() == 0; }

// Makes a login with a password but without a home folder or a usable shell, enough for a daemon
// that checks passwords. The error pointer must not be null: each failure writes to it. The
// account lives as long as this object.
bool TestUser::create(const QString &password, QString *error)
{
    if (::geteuid() != 0) {
        *error = QStringLiteral("making a test account needs root (useradd)");
        return false;
    }
    // The upper bound is exclusive, so names run from qvt100000 to qvt999998. If the name is
    // taken, useradd fails and so does this call; no second name is tried.
    const QString name = QStringLiteral("qvt%1").arg(QRandomGenerator::global()->bounded(100000, 999999));
    QString out;
    if (runToEnd({findProgram("useradd"), "-M", "-N", "-s", "/usr/sbin/nologin", name}, {}, &out) != 0) {
        *error = QStringLiteral("useradd failed: %1").arg(out);
        return false;
    }
    // Set before the password step, so that the destructor removes the account even if chpasswd
    // fails.
    m_name = name;
    // chpasswd reads "name:password" from its input; a file keeps the password off the command line.
    QTemporaryDir dir;
    QFile input(dir.filePath("pw"));
    if (!input.open(QIODevice::WriteOnly) || input.write((name + ":" + password + "\n").toUtf8()) < 0) {
        *error = QStringLiteral("cannot write the chpasswd input");
        return false;
    }
    // Flushes the line to the file, which the shell opens next.
    input.close();
    // The shell is there only for the redirection. "sh" fills $0 and the path arrives as $1, so no
    // character of the path is read as shell syntax.
    if (runToEnd({"/bin/sh", "-c", "exec chpasswd < \"$1\"", "sh", input.fileName()}, {}, &out) != 0) {
        *error = QStringLiteral("chpasswd failed: %1").arg(out);
        return false;
    }
    return true;
}

// Builds the proxy from two processes: sshd in m_process, and an ssh client in m_client that logs
// in to it and offers SOCKS through -D. m_port is the client's SOCKS port; sshd's own port is
// needed only inside this method.
bool SshSocksPeer::start()
{
    const QString sshd = findProgram("sshd");
    const QString ssh = findProgram("ssh");
    const QString keygen = findProgram("ssh-keygen");
    if (sshd.isEmpty() || ssh.isEmpty() || keygen.isEmpty())
        return missing("OpenSSH server or client");
    QString out;
    for (const QString &key : {QStringLiteral("host_key"), QStringLiteral("client_key")}) {
        if (runToEnd({keygen, "-q", "-t", "ed25519", "-N", "", "-f", file(key)}, {}, &out) != 0)
            return fail("ssh-keygen failed: " + out);
    }
    // Lets the client key just made log in. QFile::copy does not overwrite, so the folder must not
    // hold an authorized_keys from an earlier start.
    if (!QFile::copy(file("client_key.pub"), file("authorized_keys")))
        return fail("cannot write authorized_keys");
    // sshd wants its privilege separation folder even when it runs for one test.
    QDir().mkpath("/run/sshd");
    const quint16 sshPort = freePort(false);
    m_log = file("sshd.log");
    // Only key login is left on, so nothing asks for a password. StrictModes no keeps sshd from
    // refusing the key file because of the owner or mode of the folders above it.
    const QString conf = QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile %3\n"
                                        "AuthorizedKeysFile %4\nPermitRootLogin prohibit-password\n"
                                        "PasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                                        "UsePAM no\nStrictModes no\nAllowTcpForwarding yes\n")
                             .arg(sshPort)
                             .arg(file("host_key"), file("sshd.pid"), file("authorized_keys"));
    if (!writeFile("sshd_config", conf))
        return fail("cannot write sshd_config");
    QString error;
    if (!m_process.start({sshd, "-D", "-e", "-f", file("sshd_config")}, {}, m_log, &error))
        return fail(error);
    // The ssh client connects once and does not retry, so sshd has to listen before it starts.
    if (!waitForTcpPort("127.0.0.1", sshPort, kStartTimeout))
        return fail(QStringLiteral("sshd did not listen on port %1").arg(sshPort));
    m_port = freePort(false);
    // Logs in as the user who runs the test, because an sshd without root rights can serve only
    // its own account. The name root is the fallback when the user id has no passwd entry.
    const passwd *me = ::getpwuid(::geteuid());
    const QString user = me ? QString::fromLocal8Bit(me->pw_name) : QStringLiteral("root");
    // The user's ssh configuration and known hosts are left out, and the new host key is accepted
    // without a question. ExitOnForwardFailure makes ssh end when it cannot take the SOCKS port,
    // instead of staying connected without it.
    if (!m_client.start({ssh, "-N", "-F", "/dev/null", "-D", QStringLiteral("127.0.0.1:%1").arg(m_port), "-p",
                         QString::number(sshPort), "-i", file("client_key"), "-o", "BatchMode=yes", "-o",
                         "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null", "-o",
                         "ExitOnForwardFailure=yes", user + "@127.0.0.1"},
                        {}, file("ssh.log"), &error))
        return fail(error);
    if (!waitForTcpPort("127.0.0.1", m_port, kStartTimeout)) {
        m_client.stop();
        // The client is the one that failed, so fail() should show its log and not sshd's.
        m_log = file("ssh.log");
        return fail(QStringLiteral("ssh -D did not listen on port %1").arg(m_port));
    }
    return true;
}

// Serves the www folder over HTTP on loopback. Files may be added with serve() while it runs,
// since the server looks them up at each request.
bool HttpFilePeer::start()
{
    const QString python = findProgram("python3");
    if (python.isEmpty())
        return missing("python3");
    if (!QDir().mkpath(file("www")))
        return fail("cannot make the folder to serve");
    m_port = freePort(false);
    m_log = file("http.log");
    QString error;
    // -u: every request line reaches the log at once, for requests().
    if (!m_process.start({python, "-u", "-m", "http.server", QString::number(m_port), "--bind", "127.0.0.1",
                          "--directory", file("www")},
                         {}, m_log, &error))
        return fail(error);
    if (!waitForTcpPort("127.0.0.1", m_port, kStartTimeout))
        return fail(QStringLiteral("http.server did not listen on port %1").arg(m_port));
    return true;
}

QString HttpFilePeer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

// The name may hold folders: "a/b.txt" is written to www/a/b.txt and www/a is made on the way. An
// existing file is replaced, and a short write counts as failure.
bool HttpFilePeer::serve(const QString &name, const QByteArray &bytes)
{
    QFile f(file("www/" + name));
    if (!QDir().mkpath(QFileInfo(f).path()))
        return false;
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Counts the matching lines of the whole log since the start. The quote before GET and the "
// HTTP/" after the path make the match exact: "/a" does not count a request for "/ab" or "/a?x=1".
// The path starts with a slash.
int HttpFilePeer::requests(const QString &path) const
{
    return int(readAll(m_log).count(QStringLiteral("\"GET %1 HTTP/").arg(path)));
}

bool TinyproxyPeer::start(const Options &options)
{
    const QString tinyproxy = findProgram("tinyproxy");
    if (tinyproxy.isEmpty())
        return missing("tinyproxy");
    m_port = freePort(false);
    m_log = file("tinyproxy.log");
    // No LogFile: with -d it logs to its output, which the log file keeps.
    QString conf = QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 10\nMaxClients 20\nAllow 127.0.0.1\n"
                                  "LogLevel Info\nPidFile \"%2\"\n")
                       .arg(m_port)
                       .arg(file("tinyproxy.pid"));
    // Without a user the proxy asks for no credentials.
    if (!options.user.isEmpty())
        conf += QStringLiteral("BasicAuth %1 %2\n").arg(options.user, options.password);
    if (!writeFile("tinyproxy.conf", conf))
        return fail("cannot write tinyproxy.conf");
    QString error;
    if (!m_process.start({tinyproxy, "-d", "-c", file("tinyproxy.conf")}, {}, m_log, &error))
        return fail(error);
    if (!waitForTcpPort("127.0.0.1", m_port, kStartTimeout))
        return fail(QStringLiteral("tinyproxy did not listen on port %1").arg(m_port));
    return true;
}

// A proxy receives the whole URL in its request line, so the argument is the full address with its
// scheme, not just the path. CONNECT requests are not counted.
int TinyproxyPeer::requests(const QString &url) const
{
    return int(readAll(m_log).count(QStringLiteral("GET %1 HTTP/").arg(url)));
}

// Starts a private session bus in m_process and then gnome-keyring on it in m_keyring, with all
// files in the test's folder. withKeyring decides whether an unlocked login keyring exists;
// without it the Secret Service is offered with no such keyring made.
bool KeyringPeer::start(bool withKeyring)
{
    const QString busDaemon = findProgram("dbus-daemon");
    const QString keyringDaemon = findProgram("gnome-keyring-daemon");
    // A keyring daemon that is not there makes the peer unavailable, while a lone lack of
    // dbus-daemon below counts as a real failure.
    if (keyringDaemon.isEmpty())
        return missing("gnome-keyring-daemon");
    if (busDaemon.isEmpty())
        return fail("gnome-keyring is installed but dbus-daemon is not");
    // Its own configuration: no service folders, so that nothing is started on demand (a
    // keyring of the user's, say).
    m_address = "unix:path=" + file("bus");
    const QString conf = QStringLiteral("<busconfig><type>session</type><listen>%1</listen><auth>EXTERNAL</auth>"
                                        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                             .arg(m_address);
    // The run folder becomes XDG_RUNTIME_DIR, which must be open to its owner only, hence mkdir
    // with 0700. mkdir also fails if the folder exists, so each start needs a fresh one.
    if (!writeFile("bus.conf", conf) || !writeFile("password", "quorvel-test") || !QDir().mkpath(file("data"))
        || !QDir().mkpath(file("home")) || ::mkdir(file("run").toLocal8Bit().constData(), 0700) != 0)
        return fail("cannot write the keyring's files");
    QString error;
    m_log = file("dbus.log");
    if (!m_process.start({busDaemon, "--nofork", "--config-file=" + file("bus.conf")}, {}, m_log, &error))
        return fail(error);
    // The socket file appears once the bus listens; the keyring daemon started before that would
    // find no bus.
    if (!waitUntil([&] { return QFile::exists(file("bus")); }, kStartTimeout))
        return fail("dbus-daemon did not listen on " + m_address);
    // An empty password makes no login collection: a throw-away one does, read from a file on
    // its input so that the daemon itself is the process that is stopped.
    m_log = file("keyring.log");
    // The shell gets the daemon as $0 and the password file as $1, and exec replaces the shell
    // with the daemon.
    const QStringList daemon = withKeyring
        ? QStringList{"/bin/sh", "-c", "exec \"$0\" --foreground --unlock --components=secrets < \"$1\"",
                      keyringDaemon, file("password")}
        : QStringList{keyringDaemon, "--foreground", "--components=secrets"};
    // The home and data folders keep the daemon away from the keyrings of the user who runs the
    // test.
    if (!m_keyring.start(daemon,
                         {"DBUS_SESSION_BUS_ADDRESS=" + m_address, "XDG_DATA_HOME=" + file("data"),
                          "XDG_RUNTIME_DIR=" + file("run"), "HOME=" + file("home")},
                         m_log, &error))
        return fail(error);
    const QStringList hasOwner = {"dbus-send", "--bus=" + m_address, "--print-reply", "--dest=org.freedesktop.DBus",
                                  "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                  "string:org.freedesktop.secrets"};
    const auto ready = [&] {
        QString out;
        // The name shows that the service is on the bus, the file that the login keyring was made,
        // so both are awaited. dbus-send also succeeds when nobody owns the name and then prints
        // "boolean false", so its exit status is not enough.
        return (!withKeyring || QFile::exists(file("data/keyrings/login.keyring"))) && runToEnd(hasOwner, {}, &out) == 0
            && out.contains("boolean true");
    };
    // fail() stops only the bus, so the keyring daemon is stopped here first.
    if (!waitUntil(ready, kStartTimeout)) {
        m_keyring.stop();
        return fail("gnome-keyring-daemon did not offer the Secret Service on " + m_address);
    }
    return true;
}

// Runs the program that shows the keyring's password dialogs, on the given X display. It needs
// start() first, for the bus address and the home and run folders. The memory settings backend
// keeps the user's stored settings out of it.
bool KeyringPeer::startPrompter(const QString &display)
{
    const QString prompter = findProgram("gcr-prompter");
    if (prompter.isEmpty())
        return missing("gcr-prompter");
    QString error;
    m_log = file("prompter.log");
    if (!m_prompter.start({prompter},
                          {"DISPLAY=" + display, "GDK_BACKEND=x11", "DBUS_SESSION_BUS_ADDRESS=" + m_address,
                           "NO_AT_BRIDGE=1", "GSETTINGS_BACKEND=memory", "HOME=" + file("home"),
                           "XDG_RUNTIME_DIR=" + file("run")},
                          m_log, &error))
        return fail(error);
    const QStringList hasOwner = {"dbus-send", "--bus=" + m_address, "--print-reply", "--dest=org.freedesktop.DBus",
                                  "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                  "string:org.gnome.keyring.SystemPrompter"};
    // The keyring daemon finds the prompter by this bus name, so a prompt asked for earlier could
    // not be shown.
    if (!waitUntil([&] {
            QString out;
            return runToEnd(hasOwner, {}, &out) == 0 && out.contains("boolean true");
        }, kStartTimeout))
        return fail("gcr-prompter did not take its name on " + m_address);
    return true;
}

// Runs secret-tool against the private bus, so that it reaches the test's keyring and not the
// user's, and returns the result of runToEnd().
int KeyringPeer::secretTool(const QStringList &args, QString *output) const
{
    return runToEnd(QStringList{"secret-tool"} + args, {"DBUS_SESSION_BUS_ADDRESS=" + m_address}, output);
}

} // namespace quorvel::test
