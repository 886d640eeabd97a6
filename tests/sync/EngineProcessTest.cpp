// The engine in a child process: the clock-setting request that reaches the kernel (caught by
// the clock recorder, with libfaketime placing the child at the moments that matter), and an
// exit in the middle of a query.
#include "tests/support/peers/HostilePeer.h"
#include "tests/support/peers/Peers.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quorvel::test;

namespace {

// The probe runs adjust only when its effective user is not 0; as root it would print its usage
// and return 2. Hence the child gets user and group 65534, no supplementary groups and no
// capabilities.
const QStringList kUnprivileged = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--bounding-set=-all",
                                   "--inh-caps=-all"};
// No real time service either: an absent system bus refuses at once.
const QStringList kChildEnv = {"ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0",
                               "DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/quorvel-test-bus"};

// The number the probe printed after name, or -1 when there is no such line. Multiline matching is
// needed because the event texts stand between "before" and "after".
qint64 printed(const QString &output, const char *name)
{
    const auto m = QRegularExpression(QStringLiteral("^%1 (\\d+)$").arg(name), QRegularExpression::MultilineOption)
                       .match(output);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

qint64 recorded(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Here ^ and $ span the whole trimmed file, so a second request or stray text gives -1 as
    // well. The nine digits are nanoseconds with leading zeros: "5.000000007" becomes 5000000007.
    const auto m = QRegularExpression("^clock_settime (\\d+)\\.(\\d{9})$").match(QString::fromLatin1(f.readAll()).trimmed());
    return m.hasMatch() ? m.captured(1).toLongLong() * 1000000000LL + m.captured(2).toLongLong() : -1;
}

} // namespace

TEST(EngineProcess, RecorderSeesNowPlusWhatTheMethodApplies)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "setpriv needs root to run the child as another user";
    const QString faketime = fakeTimeLibrary();
    if (faketime.isEmpty())
        GTEST_SKIP() << "libfaketime is not installed";
    enum { TimeOnly, MinutesAndSecondsOnly, DateAndTime }; // the adjust methods' ordinals
    // Berlin is at UTC+2 in June, so 10:20 UTC is 12:20 there. With 1 h 25 min 10 s added it is
    // 13:45:10; keeping the hour gives 12:45:10, which is 25 min 10 s or 1510000 ms ahead. From
    // 12:40 the sum is 14:05:10, kept as 12:05:10, hence -2090000 ms.
    const struct {
        const char *name;
        const char *startUtc; // where libfaketime places the child
        int method;
        qint64 offsetMs;
        qint64 appliedMs;
    } cases[] = {
        {"time only, 30 s across midnight", "2026-12-31T22:59:50", TimeOnly, 30000, 30000},
        {"minutes and seconds, 40 s back across the hour", "2026-06-15T10:00:20", MinutesAndSecondsOnly, -40000, -40000},
        {"minutes and seconds, 1 h 25 min 10 s ahead", "2026-06-15T10:20:00", MinutesAndSecondsOnly, 5110000, 1510000},
        {"date and time, 1 h 25 min 10 s ahead", "2026-06-15T10:20:00", DateAndTime, 5110000, 5110000},
        {"time only, a day and 2 s behind", "2026-06-15T10:20:00", TimeOnly, -86402000, -2000},
        {"date and time, an hour on inside the autumn repeated hour", "2026-10-25T00:40:00", DateAndTime, 3600000,
         3600000},
        {"time only, 30 s into the spring gap", "2026-03-29T00:59:50", TimeOnly, 30000, 30000},
        // Berlin summer time (UTC+2): the date and the hour kept are local ones.
        {"time only, 01:00 and 13 h ahead keeps the date", "2026-06-14T23:00:00", TimeOnly, 46800000, 46800000},
        {"time only, 23:30 and 25 h ahead keeps the date", "2026-06-15T21:30:00", TimeOnly, 90000000, -82800000},
        {"time only, a day less 2 s behind", "2026-06-15T10:20:00", TimeOnly, -86398000, 2000},
        {"minutes and seconds, 10:00 and 40 min ahead keeps the hour", "2026-06-15T08:00:00", MinutesAndSecondsOnly,
         2400000, 2400000},
        {"minutes and seconds, 12:40 and 1 h 25 min 10 s ahead", "2026-06-15T10:40:00", MinutesAndSecondsOnly, 5110000,
         -2090000},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        // A temporary folder is open to its owner alone, so the child's user could not create the
        // record in it without this. A new folder for each case also keeps an earlier record from
        // being read again.
        ASSERT_EQ(::chown(dir.path().toLocal8Bit().constData(), 65534, 65534), 0); // the child writes its record
        const QString record = dir.filePath("record");
        // The text names no zone and is parsed as local time. Setting the zone keeps the date and
        // time of day and makes them UTC, which has to happen before the seconds are taken.
        QDateTime start = QDateTime::fromString(QString::fromLatin1(c.startUtc), Qt::ISODate);
        start.setTimeZone(QTimeZone::utc());
        // A relative shift, so that libfaketime need not read a local time of the child's zone.
        const qint64 shift = start.toSecsSinceEpoch() - QDateTime::currentSecsSinceEpoch();
        // The shift needs an explicit plus when positive, while a negative number brings its own
        // sign. These variables are handed to env, so the preloads take effect in the probe and
        // not in setpriv. The monotonic clock stays real, and TZ decides which date and hour the
        // adjust methods keep.
        const QStringList env = kChildEnv
            + QStringList{"LD_PRELOAD=" + QStringLiteral(QUORVEL_CLOCK_RECORDER) + " " + faketime,
                          "QUORVEL_CLOCK_RECORD=" + record, QStringLiteral("FAKETIME=%1%2").arg(shift >= 0 ? "+" : "").arg(shift),
                          "FAKETIME_DONT_FAKE_MONOTONIC=1", "TZ=Europe/Berlin"};
        QString out;
        const int status = runToEnd(kUnprivileged + QStringList{"/usr/bin/env"} + env
                                        + QStringList{QStringLiteral(QUORVEL_SYNC_PROBE), "adjust",
                                                      QString::number(c.method), QString::number(c.offsetMs)},
                                    {}, &out);
        // The probe returns 0 only if its last event text was the successful adjustment; 4 means
        // its peer did not start and 5 that the run did not end in time.
        ASSERT_EQ(status, 0) << c.name << ":\n" << out.toStdString();
        EXPECT_TRUE(out.contains("Local time was successfully adjusted")) << out.toStdString();
        const qint64 before = printed(out, "before"), after = printed(out, "after");
        ASSERT_GT(before, 0) << out.toStdString();
        // Shows that the shifted clock took effect. At another time of day the same offset could
        // be applied differently, and the expected amount would not hold.
        EXPECT_NEAR(double(before) / 1e9, double(start.toSecsSinceEpoch()), 5.0) << c.name << ": not placed";
        const qint64 target = recorded(record);
        ASSERT_GT(target, 0) << c.name << ": nothing recorded\n" << out.toStdString();
        // Milliseconds become nanoseconds here. The engine read its clock somewhere between the
        // two printed times, so the target must lie between before + applied and after + applied,
        // widened by 50 ms.
        const qint64 applied = c.appliedMs * 1000000, slack = 50000000; // loopback measurement
        EXPECT_GE(target, before + applied - slack) << c.name;
        EXPECT_LE(target, after + applied + slack) << c.name;
    }
}

// The probe lists the same silent server twice and quits its event loop 300 ms into the first
// query. One "Processing server" line and one request show that the second entry is not asked.
// "exited" is printed after the engine's scope has closed, so it also shows that the destructor
// returned.
TEST(EngineProcess, ExitDuringAQueryToASilentServerEndsNormally)
{
    HostileSntpPeer silent(HostileSntpPeer::Behaviour::Silent);
    ASSERT_TRUE(silent.ok());
    QString out;
    // Bounded well above the SNTP time-out that the engine waits out on its way down.
    const int status = runToEnd({QStringLiteral(QUORVEL_SYNC_PROBE), "exit", silent.address()}, {}, &out,
                                std::chrono::seconds(20));
    EXPECT_EQ(status, 0) << out.toStdString();
    EXPECT_EQ(out, "Processing server " + silent.address() + "\nexited\n");
    EXPECT_EQ(silent.requests(), 1);
}
