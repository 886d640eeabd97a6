// The event log: where it lives, reset, line format, a fresh account, and write errors.
#include "sync/EventLog.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using quorvel::sync::EventLog;

namespace {

// An unreadable file gives "(missing)" rather than an empty array, so a test that expects ""
// passes only when the file is there and empty.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The stamp ignores the time it is handed, so the tests can compare whole lines byte for byte.
EventLog::Stamp fixedStamp()
{
    return [](const QDateTime &) { return QStringLiteral("31.12.2026 23:59:59"); };
}

} // namespace

TEST(EventLog, LivesInTheStateFolder)
{
    quorvel::test::ScopedUserDirs dirs;
    EXPECT_EQ(EventLog::defaultPath(), dirs.path() + "/state/quorvel/events.log");
    // The XDG rules tell programs to ignore a relative path here, so the default under the home
    // folder is expected.
    qputenv("XDG_STATE_HOME", "relative/ignored");
    EXPECT_EQ(EventLog::defaultPath(), QDir::homePath() + "/.local/state/quorvel/events.log");
}

TEST(EventLog, FreshAccountGetsItsFolderAndFile)
{
    quorvel::test::ScopedUserDirs dirs;
    EventLog log(EventLog::defaultPath(), fixedStamp());
    // The folder must be absent first, otherwise the mode read below would say nothing about how
    // append() creates it.
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(log.path()).absolutePath()));
    ASSERT_TRUE(log.append("Processing server 127.0.0.1:12345"));
    struct stat st {};
    ASSERT_EQ(::stat(QFileInfo(log.path()).absolutePath().toLocal8Bit().constData(), &st), 0);
    // The mask drops the file type bits that st_mode also holds; 0700 leaves the folder to its
    // owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(contents(log.path()), "[31.12.2026 23:59:59] Processing server 127.0.0.1:12345\n");
}

TEST(EventLog, ResetEmptiesAndLinesFollowInOrder)
{
    quorvel::test::ScopedUserDirs dirs;
    EventLog log(dirs.path() + "/events.log", fixedStamp());
    ASSERT_TRUE(log.append("left from the last run"));
    ASSERT_TRUE(log.reset());
    EXPECT_EQ(contents(log.path()), "");
    ASSERT_TRUE(log.append("Processing server a"));
    ASSERT_TRUE(log.append("Time Difference = +1.250 s"));
    EXPECT_EQ(contents(log.path()),
              "[31.12.2026 23:59:59] Processing server a\n[31.12.2026 23:59:59] Time Difference = +1.250 s\n");
}

TEST(EventLog, WriteErrorsAreReportedToTheCallerOnly)
{
    quorvel::test::ScopedUserDirs dirs;
    // A folder where the file should be: nothing can be written, and nothing breaks.
    QDir().mkpath(dirs.path() + "/events.log");
    EventLog log(dirs.path() + "/events.log", fixedStamp());
    EXPECT_FALSE(log.reset());
    const quorvel::platform::Status<> lost = log.append("lost");
    EXPECT_FALSE(lost);
    EXPECT_TRUE(lost.message.contains(log.path())) << lost.message.toStdString();
    EXPECT_TRUE(QFileInfo(log.path()).isDir());
}

TEST(EventLog, LocaleStampHasDateAndTimeWithSeconds)
{
    // Day 31, minute 59 and second 58 occur in no other field, so each match below proves its own
    // field. The hour is left unchecked, as a 12-hour locale writes 11 for 23.
    const QDateTime t(QDate(2026, 12, 31), QTime(23, 59, 58));
    const QString stamp = EventLog::localeStamp(t);
    EXPECT_TRUE(stamp.contains("59")) << stamp.toStdString();
    EXPECT_TRUE(stamp.contains("58")) << stamp.toStdString();
    EXPECT_TRUE(stamp.contains("31")) << stamp.toStdString();
    // The long time of the clocks names no zone.
    const QString zone = t.timeZoneAbbreviation();
    // contains() is true for an empty string, so without the isEmpty() test a system with no zone
    // abbreviation would fail here.
    EXPECT_FALSE(!zone.isEmpty() && stamp.contains(zone)) << stamp.toStdString();
}
