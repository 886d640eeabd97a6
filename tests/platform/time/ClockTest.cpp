// The real clock-setting path, run in a child that cannot change the clock: as an
// unprivileged user with no capabilities it must report the refusal with its reason; with
// the clock recorder preloaded it must ask for exactly the instant it was given; beside a
// timedated (our stand-in on a private bus) it must leave the clock to its synchronisation.
#include "tests/support/peers/Peers.h"
#include "tests/support/peers/TimeService.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quorvel::test;

namespace {

const QStringList kUnprivileged = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--bounding-set=-all",
                                   "--inh-caps=-all"};

// Preloads and the bus go to the probe alone (through env), not to setpriv, which runs as root.
QStringList probe(const QStringList &probeEnv, qint64 ahead)
{
    return kUnprivileged + QStringList{"/usr/bin/env"} + probeEnv
        + QStringList{QStringLiteral(QUORVEL_CLOCK_PROBE), QString::number(ahead)};
}

// The child must not reach a real time service either; an absent bus is refused at once.
const QStringList kChildEnv = {"ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0",
                               "DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/quorvel-test-bus", "TZ=UTC"};

qint64 reportedNow(const QString &output)
{
    const auto m = QRegularExpression("^now (\\d+)$", QRegularExpression::MultilineOption).match(output);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// What the recorder writes for a request of the instant nanoseconds after the epoch.
QString recorderLine(qint64 nanoseconds)
{
    return QStringLiteral("clock_settime %1.%2")
        .arg(nanoseconds / 1000000000LL)
        .arg(nanoseconds % 1000000000LL, 9, 10, QLatin1Char('0'));
}

QString recorded(const QString &record)
{
    QFile f(record);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
}

} // namespace

TEST(SystemClock, RefusalIsReportedWithItsReason)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "setpriv needs root to run the child as another user";
    QString out;
    const int status = runToEnd(probe({}, 5), kChildEnv, &out);
    EXPECT_EQ(status, 1) << out.toStdString();
    EXPECT_TRUE(out.contains("refused: Operation not permitted; time service: no system bus")) << out.toStdString();
    EXPECT_FALSE(out.contains("\nset\n")) << out.toStdString();
}

TEST(SystemClock, RecorderGetsNowPlusTheDifference)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "setpriv needs root to run the child as another user";
    const QString faketime = fakeTimeLibrary();
    const struct {
        const char *name;
        QString fake; // libfaketime's start instant, UTC
        qint64 ahead;
    } cases[] = {
        {"true clock, an hour ahead", {}, 3600},
        {"past the NTP era wrap, 30 s behind", "@2036-02-07 06:28:10", -30},
        {"inside the autumn repeated hour of Berlin", "@2026-10-25 00:30:00", 1},
    };
    for (const auto &c : cases) {
        if (!c.fake.isEmpty() && faketime.isEmpty())
            GTEST_SKIP() << "libfaketime is not installed";
        QTemporaryDir dir;
        // The child runs as nobody and must be able to write its record.
        ASSERT_EQ(::chown(dir.path().toLocal8Bit().constData(), 65534, 65534), 0);
        const QString record = dir.filePath("record");
        QStringList env;
        env << "LD_PRELOAD=" + QStringLiteral(QUORVEL_CLOCK_RECORDER) + (c.fake.isEmpty() ? "" : " " + faketime)
            << "QUORVEL_CLOCK_RECORD=" + record;
        if (!c.fake.isEmpty())
            env << "FAKETIME=" + c.fake << "FAKETIME_DONT_FAKE_MONOTONIC=1";
        QString out;
        const int status = runToEnd(probe(env, c.ahead), kChildEnv, &out);
        ASSERT_EQ(status, 0) << c.name << ": " << out.toStdString();
        EXPECT_TRUE(out.contains("\nset\n")) << out.toStdString();
        const qint64 now = reportedNow(out);
        ASSERT_GT(now, 0) << out.toStdString();
        if (!c.fake.isEmpty()) {
            QDateTime start = QDateTime::fromString(c.fake.mid(1), "yyyy-MM-dd hh:mm:ss");
            start.setTimeZone(QTimeZone::utc());
            EXPECT_NEAR(double(now) / 1e9, double(start.toSecsSinceEpoch()), 5.0) << c.name;
        }
        ASSERT_TRUE(QFile::exists(record)) << c.name << ": nothing recorded; " << out.toStdString();
        EXPECT_EQ(recorded(record), recorderLine(now + c.ahead * 1000000000LL)) << c.name;
    }
}

TEST(SystemClock, AutomaticSynchronisationKeepsTheClock)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "setpriv needs root to run the child as another user";
    using Service = TimeServicePeer::Service;
    const char *const leftToSync =
        "refused: automatic time synchronisation is on (timedatectl set-ntp false turns it off)\n"
        "left to automatic synchronisation\n";
    const struct {
        const char *name;
        Service service;
        bool recorder;    // clock_settime "succeeds" under the recorder; the kernel refuses nobody
        const char *says; // what the probe prints after "now"
        bool setTime;     // SetTime was asked for the instant
        bool recorded;    // clock_settime was asked for it
    } cases[] = {
        {"NTP on", Service::NtpOn, false, leftToSync, false, false},
        {"NTP on, clock_settime allowed", Service::NtpOn, true, leftToSync, false, false},
        {"NTP off", Service::NtpOff, false, "set\n", true, false},
        {"NTP off, clock_settime allowed", Service::NtpOff, true, "set\n", false, true},
        {"no timedated", Service::None, false,
         "refused: Operation not permitted; time service: The name org.freedesktop.timedate1", false, false},
        {"no timedated, clock_settime allowed", Service::None, true, "set\n", false, true},
    };
    constexpr qint64 ahead = 7;
    for (const auto &c : cases) {
        TimeServicePeer bus;
        if (!bus.start(c.service)) {
            if (bus.unavailable())
                GTEST_SKIP() << bus.error().toStdString();
            FAIL() << c.name << ": " << bus.error().toStdString();
        }
        QTemporaryDir dir;
        ASSERT_EQ(::chown(dir.path().toLocal8Bit().constData(), 65534, 65534), 0);
        const QString record = dir.filePath("record");
        QStringList env = {"DBUS_SYSTEM_BUS_ADDRESS=" + bus.address()};
        if (c.recorder)
            env << "LD_PRELOAD=" + QStringLiteral(QUORVEL_CLOCK_RECORDER) << "QUORVEL_CLOCK_RECORD=" + record;
        QString out;
        const int status = runToEnd(probe(env, ahead), kChildEnv, &out);
        const bool set = c.setTime || c.recorded;
        EXPECT_EQ(status, set ? 0 : 1) << c.name << ": " << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String(c.says))) << c.name << ": " << out.toStdString();
        EXPECT_EQ(out.contains("left to automatic"), c.service == Service::NtpOn) << c.name;
        const qint64 target = reportedNow(out) + ahead * 1000000000LL;
        const QString setTime = QStringLiteral("SetTime %1 false false").arg(target / 1000);
        EXPECT_EQ(bus.setTimeCalls().join('\n').toStdString(), c.setTime ? setTime.toStdString() : "") << c.name;
        EXPECT_EQ(recorded(record).toStdString(), c.recorded ? recorderLine(target).toStdString() : "") << c.name;
    }
}
