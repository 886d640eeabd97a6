// The private bus: dbus-daemon on a socket in the peer's folder, which other users may reach
// (the clock tests' children run as nobody), then the stand-in for timedated.
#include "tests/support/peers/TimeService.h"

#include <QFile>
#include <QStandardPaths>

#include <functional>
#include <thread>

namespace quorvel::test {

namespace {

using namespace std::chrono_literals;

// No <servicedir>: nothing is activated on this bus.
const char kBusConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)";

// Polls every 10 ms for up to 5 seconds. The condition is tested before the clock, so one that
// already holds returns without sleeping.
bool waitUntil(const std::function<bool()> &condition)
{
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A file that cannot be opened reads as empty, so polling a log that does not exist yet simply
// finds no match.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QString TimeServicePeer::address() const { return QStringLiteral("unix:path=") + file("bus"); }

bool TimeServicePeer::start(Service service)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return missing("dbus-daemon");
    // Reaching the socket needs execute permission on the folder. Only the owner may write, so
    // other users cannot add or replace files here.
    if (!QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther))
        return fail("cannot open the bus folder to other users");
    if (!writeFile("bus.conf", QString::fromLatin1(kBusConfig).arg(file("bus"))))
        return fail("cannot write bus.conf");
    QString error;
    m_log = file("dbus-daemon.log");
    // It prints its address once it accepts connections.
    const QStringList argv = {daemon, "--config-file=" + file("bus.conf"), "--nofork", "--nopidfile",
                              "--print-address=1"};
    if (!m_process.start(argv, {}, m_log, &error))
        return fail(error);
    const auto listening = [this] { return readAll(m_log).contains("unix:path="); };
    // The wait also ends when the daemon exits, which spares a failed start the full 5 seconds.
    // The second listening() tells the two endings apart.
    if (!waitUntil([&] { return listening() || !m_process.running(); }) || !listening())
        return fail("dbus-daemon did not listen on " + file("bus"));
    if (service == Service::None)
        return true;
    m_log = file("timedated.log");
    // The last argument is the file that setTimeCalls() reads back.
    const QStringList standIn = {QStringLiteral(QUORVEL_FAKE_TIMEDATED), service == Service::NtpOn ? "on" : "off",
                                 file("settime.record")};
    if (!m_service.start(standIn, {"DBUS_SYSTEM_BUS_ADDRESS=" + address()}, m_log, &error))
        return fail(error);
    // Matching the newline too keeps a half-written line from counting.
    const auto ready = [this] { return readAll(m_log).contains("ready\n"); };
    if (!waitUntil([&] { return ready() || !m_service.running(); }) || !ready())
        return fail("the stand-in for timedated did not come up");
    return true;
}

// Without a record the list is empty. Skipping empty parts drops the piece after the final
// newline.
QStringList TimeServicePeer::setTimeCalls() const
{
    return QString::fromLatin1(readAll(file("settime.record"))).split('\n', Qt::SkipEmptyParts);
}

} // namespace quorvel::test
