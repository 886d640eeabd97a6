// quorvelctl format --follow and --json as a status bar runs them: a long-running reader of
// flushed lines, a zone change under it, a reader that goes away; and one-shot %cpu.
#include "tests/support/RunProcess.h"
#include "tests/support/TestEnv.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

using quorvel::test::binDir;
using quorvel::test::runProgram;
using quorvel::test::runProgramUnder;

namespace {

// quorvelctl with these arguments, stdout read line by line as it comes.
class Follower {
public:
    Follower(const QStringList &args, const QStringList &env = {})
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const QString &kv : env)
            e.insert(kv.section('=', 0, 0), kv.section('=', 1));
        m_p.setProcessEnvironment(e);
        m_p.start(binDir() + "/quorvelctl", args);
        m_p.waitForStarted();
    }
    ~Follower()
    {
        m_p.kill();
        m_p.waitForFinished();
    }
    // The next line, or empty after timeoutMs.
    QString line(int timeoutMs = 3000)
    {
        QElapsedTimer t;
        t.start();
        while (!m_p.canReadLine() && t.elapsed() < timeoutMs)
            m_p.waitForReadyRead(int(timeoutMs - t.elapsed()));
        return m_p.canReadLine() ? QString::fromUtf8(m_p.readLine()) : QString();
    }
    QProcess &process() { return m_p; }

private:
    QProcess m_p;
};

// Points a zone file link at a tzdata zone, replacing it in one step as timedatectl does.
void pointZoneLink(const QString &link, const char *zone)
{
    const QString next = link + ".new";
    QFile::remove(next);
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/") + zone, next));
    ASSERT_EQ(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(link).constData()), 0);
}

// Sleeps until ms into a second of the clock.
void sleepToPhase(int ms)
{
    const int now = QTime::currentTime().msec();
    std::this_thread::sleep_for(std::chrono::milliseconds((ms - now + 1000) % 1000));
}

} // namespace

// A line a second, each at the start of its second, whole and flushed, ending in LF. Started
// halfway through a second: a follower that sleeps a whole step instead of to the next
// second prints its lines at that phase, late.
TEST(CliFollow, PrintsALineAtTheStartOfEachSecond)
{
    sleepToPhase(500);
    Follower f({"format", "--follow", "--zone", "UTC", "HH:mm:ss"});
    QStringList lines;
    QList<int> msIntoSecond;
    for (int i = 0; i < 4; ++i) {
        lines << f.line();
        msIntoSecond << QTime::currentTime().msec();
    }
    for (int i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(lines[i].endsWith("\n") && !lines[i].endsWith("\r\n")) << lines[i].toStdString();
        const QTime t = QTime::fromString(lines[i].trimmed(), "HH:mm:ss");
        ASSERT_TRUE(t.isValid()) << lines[i].toStdString();
        if (i > 0) {
            EXPECT_EQ(QTime::fromString(lines[i - 1].trimmed(), "HH:mm:ss").secsTo(t), 1) << lines.join("").toStdString();
            EXPECT_LT(msIntoSecond[i], 300) << "line " << i << " came late in its second";
        }
    }
}

// A format that changes each minute is printed once a minute, not each second, and a line
// break of the format is a space on a followed line.
TEST(CliFollow, AFormatOfMinutesPrintsOnlyWhenItChanges)
{
    Follower f({"format", "--follow", "--zone", "UTC", "HH:mm~|~'UTC'"});
    const QString first = f.line();
    EXPECT_TRUE(first.endsWith(" UTC\n")) << first.toStdString();
    const int secondsToMinute = 60 - QTime::currentTime().second();
    if (secondsToMinute > 3)  // no new minute within the wait
        EXPECT_EQ(f.line(2500), "");
}

// The computer's zone changes under the follower (its zone file replaced, as timedatectl
// does with /etc/localtime; TZ=":FILE" names the file here): the next lines show the new zone.
TEST(CliFollow, FollowsAChangeOfTheSystemZone)
{
    QTemporaryDir dir;
    const QString link = dir.filePath("localtime");
    pointZoneLink(link, "Europe/Berlin");
    Follower f({"format", "--follow", "HH:mm:ss z"}, {"TZ=:" + link});
    const QString before = f.line();
    EXPECT_TRUE(before.endsWith(" CET\n") || before.endsWith(" CEST\n")) << before.toStdString();
    pointZoneLink(link, "Asia/Tokyo");
    QString after;
    for (int i = 0; i < 4 && !after.endsWith(" JST\n"); ++i)
        after = f.line();
    EXPECT_TRUE(after.endsWith(" JST\n")) << after.toStdString();
    EXPECT_EQ(f.process().state(), QProcess::Running);
}

// A reader that goes away ends the follower at its next line: by SIGPIPE as any filter, or,
// where SIGPIPE is ignored, with status 0 and nothing on stderr.
TEST(CliFollow, EndsCleanlyWhenItsReaderGoesAway)
{
    struct Case {
        const char *setup;
        int status;
    };
    const Case cases[] = {
        {"", 141},
        {"trap '' PIPE;", 0},
    };
    for (const Case &c : cases) {
        const QString script = QStringLiteral("%1 \"%2/quorvelctl\" format --follow --zone UTC HH:mm:ss | head -n 1 >/dev/null;"
                                              " echo \"${PIPESTATUS[0]}\"")
                                   .arg(c.setup, binDir());
        QProcess p;
        p.start("bash", {"-c", script});
        ASSERT_TRUE(p.waitForFinished(10000)) << c.setup;
        EXPECT_EQ(p.readAllStandardOutput().trimmed().toInt(), c.status) << c.setup;
        EXPECT_EQ(p.readAllStandardError(), "") << c.setup;
    }
}

// waybar's object, once and followed: the text, the stored tooltip's composed text, and
// whether the zone keeps daylight time.
TEST(CliJson, PrintsWaybarsObjectWithTheStoredTooltip)
{
    quorvel::test::ScopedUserDirs dirs;
    QTemporaryDir dir;
    const QString reg = dir.filePath("tooltip.reg");
    QFile f(reg);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Quorvel\\TrayClock\\TooltipSchema]\r\n"
            "\"Unsaved\"=dword:00000001\r\n\"CurrentElementName\"=\"\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Quorvel\\TrayClock\\TooltipSchema\\SchemaElements]\r\n"
            "\"Count\"=dword:00000000\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Quorvel\\TrayClock\\TooltipSchema\\Unsaved]\r\n"
            "\"ElementsMode\"=dword:00000001\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Quorvel\\TrayClock\\TooltipSchema\\Unsaved\\DefaultTextItem]\r\n"
            "\"FormatString\"=\"'Tokyo' HH:mm\"\r\n\"EnableTimeZone\"=dword:00000001\r\n"
            "\"TimeZoneName\"=\"Tokyo Standard Time\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Quorvel\\TrayClock\\TooltipSchema\\Unsaved\\TextItems]\r\n"
            "\"Count\"=dword:00000001\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Quorvel\\TrayClock\\TooltipSchema\\Unsaved\\TextItems\\0]\r\n"
            "\"FormatString\"=\"'UTC' HH:mm\"\r\n\"EnableTimeZone\"=dword:00000001\r\n\"TimeZoneName\"=\"UTC\"\r\n");
    f.close();
    const auto imported = runProgram("quorvelctl", {"reg", "import", reg});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();

    struct Case {
        QStringList args;
        const char *text;
        const char *cssClass;
    };
    const Case cases[] = {
        {{"format", "--json", "--zone", "Pacific Standard Time", "--at", "2026-07-01T12:00:00Z", "HH:mm~|~z"}, "05:00\nPDT", "daylight"},
        {{"format", "--zone=Pacific Standard Time", "--at=2026-01-01T12:00:00Z", "--json", "HH:mm"}, "04:00", "standard"},
    };
    for (const Case &c : cases) {
        const auto r = runProgram("quorvelctl", c.args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        ASSERT_TRUE(r.out.endsWith("}\n")) << r.out.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
        EXPECT_EQ(o.value("text").toString(), c.text);
        EXPECT_EQ(o.value("class").toString(), c.cssClass);
        EXPECT_EQ(o.value("tooltip").toString(), "Tokyo 21:00\nUTC 12:00");
    }
    Follower follow({"format", "--follow", "--json", "--zone", "UTC", "HH:mm:ss"});
    const QJsonObject o = QJsonDocument::fromJson(follow.line().toUtf8()).object();
    EXPECT_EQ(o.value("text").toString().size(), 8);
    EXPECT_TRUE(o.value("tooltip").toString().startsWith("Tokyo ")) << o.value("tooltip").toString().toStdString();
}

// A one-shot %cpu compares two samples a quarter second apart: with the first processor
// kept busy it reads high, never the 00 of a lone sample.
TEST(CliCpu, OneShotLoadComparesTwoSamples)
{
    QProcess busy;
    busy.start("taskset", {"-c", "0", "sh", "-c", "while :; do :; done"});
    ASSERT_TRUE(busy.waitForStarted());
    const auto r = runProgram("quorvelctl", {"format", "%cpu"});
    busy.kill();
    busy.waitForFinished();
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_GE(r.out.trimmed().toInt(), 80) << r.out.toStdString();
}
