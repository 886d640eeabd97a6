// The program's method on a session bus of its own, called by another client (gdbus).
#include "platform/system/BusService.h"

#include "tests/support/ScopedEnv.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel::platform;

namespace {

// dbus-daemon on a socket in a temporary folder, stopped by its process id.
class PrivateBus {
public:
    // The daemon prints its address on standard output, so the first line read also tells that it
    // is up. If it can't start or stays silent for three seconds, the address stays empty, and the
    // test checks for that before going on.
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                        QStringLiteral("--address=unix:path=") + m_dir.filePath(QStringLiteral("bus")),
                        QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted(3000) && m_daemon.waitForReadyRead(3000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // The wait reaps the killed process before the members go, so the daemon has ended by the
        // time its socket's folder is deleted.
        m_daemon.kill();
        m_daemon.waitForFinished(3000);
    }
    QString address() const { return m_address; }

private:
    // Declared before the process so that it is destroyed after it: members go in reverse order.
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

// gdbus calls the method while this process serves it from its event loop.
QString callFromAnotherClient(const QString &address, const QString &word, int *status)
{
    QProcess gdbus;
    // gdbus prints errors on its standard error; merging the channels lets the caller find the
    // name of a D-Bus error in the returned text.
    gdbus.setProcessChannelMode(QProcess::MergedChannels);
    gdbus.start(QStringLiteral("gdbus"), {QStringLiteral("call"), QStringLiteral("--address"), address,
                                          QStringLiteral("--dest"), kBusServiceName, QStringLiteral("--object-path"),
                                          kBusObjectPath, QStringLiteral("--method"),
                                          kBusInterface + QStringLiteral(".Action"), word});
    // qWait keeps this thread's event loop turning, and the service answers from there. A blocking
    // waitForFinished would leave gdbus without a reply. The loop gives up after 250 rounds of 20
    // ms.
    for (int waited = 0; gdbus.state() != QProcess::NotRunning && waited < 5000; waited += 20)
        QTest::qWait(20);
    *status = gdbus.exitCode();
    return QString::fromUtf8(gdbus.readAll());
}

} // namespace

TEST(BusService, TheMethodTakesACommandWordAndRefusesOthers)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    // Set before the service starts, so that the session bus it finds is the private one.
    const quorvel::test::ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", bus.address().toLocal8Bit().constData());
    QStringList words;
    // The handler notes each word it is given, and its return value decides the reply: false
    // reaches the client as an error.
    BusService service([&](const QString &word) {
        words << word;
        return word == QLatin1String("SHOWCALENDAR");
    });
    ASSERT_TRUE(service.start().ok());
    int status = -1;
    callFromAnotherClient(bus.address(), QStringLiteral("SHOWCALENDAR"), &status);
    EXPECT_EQ(status, 0);
    const QString refused = callFromAnotherClient(bus.address(), QStringLiteral("NOSUCHWORD"), &status);
    EXPECT_NE(status, 0);
    EXPECT_TRUE(refused.contains(kBusUnknownWordError)) << refused.toStdString();
    // The refused word is in the list too, so the refusal came from the handler and not from a
    // check ahead of it.
    EXPECT_EQ(words, (QStringList{QStringLiteral("SHOWCALENDAR"), QStringLiteral("NOSUCHWORD")}));

    // A second owner is refused, never queued behind the first.
    BusService second([](const QString &) { return true; });
    // The first service is still alive here and holds the name.
    EXPECT_FALSE(second.start().ok());
}
