// quorvelctl genmon as xfce's Generic Monitor runs it each period: the XML, the picture in
// the runtime folder, the kept XML of a poll that needs no drawing, and a refused folder.
#include "tests/support/RunProcess.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <QTime>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quorvel::test {
namespace {

// A layout of one clock and a tooltip with characters that genmon's markup must not read.
QByteArray layoutFile(const QString &tooltipFormat, const QString &clockFormat)
{
    QByteArray text = "Windows Registry Editor Version 5.00\n\n";
    for (const char *schema : {"LayoutSchema", "TooltipSchema"})
        text += QByteArray("[HKEY_CURRENT_USER\\Software\\Quorvel\\TrayClock\\") + schema +
                "]\n\"Unsaved\"=dword:00000001\n\"CurrentElementName\"=\"\"\n\n";
    return text + "[HKEY_CURRENT_USER\\Software\\Quorvel\\TrayClock\\LayoutSchema\\Unsaved\\DefaultClock]\n"
                  "\"FormatString\"=\"" + clockFormat.toUtf8() + "\"\n\n"
                  "[HKEY_CURRENT_USER\\Software\\Quorvel\\TrayClock\\TooltipSchema\\Unsaved\\DefaultTextItem]\n"
                  "\"FormatString\"=\"" + tooltipFormat.toUtf8() + "\"\n";
}

class Genmon : public ::testing::Test {
protected:
    ScopedUserDirs dirs;
    QString runtime = dirs.path() + "/run";
    ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData()};

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
        importLayout("'<b>&</b>' HH:mm");
    }
    void importLayout(const QString &tooltipFormat, const QString &clockFormat = QStringLiteral("HH:mm"))
    {
        QFile f(dirs.path() + "/layout.reg");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(layoutFile(tooltipFormat, clockFormat));
        f.close();
        const auto r = runProgram("quorvelctl", {"reg", "import", f.fileName()});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    QString picture() const { return runtime + "/quorvel/genmon-30.png"; }
};

TEST_F(Genmon, PrintsThePictureTooltipAndClickOfTheStoredLayout)
{
    const QStringList at{"--at", "2026-03-04T09:05:00Z"};
    const auto r = runProgram("quorvelctl", QStringList{"genmon", "--height", "30"} + at);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), ("<img>" + picture() +
                                    "</img><tool>&lt;b&gt;&amp;&lt;/b&gt; 09:05</tool>"
                                    "<click>quorvelctl action --start CLICK</click>\n").toStdString());
    // The picture is the panel clock's, as render draws it for a panel of that height.
    const QString renderedFile = dirs.path() + "/rendered.png";
    const auto rendered = runProgram("quorvelctl", QStringList{"render", "tray", "--height", "30", "--out", renderedFile} + at);
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err.toStdString();
    const QImage expected(renderedFile);
    const QImage drawn(picture());
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.height(), 30);
    EXPECT_TRUE(drawn.convertToFormat(QImage::Format_ARGB32) == expected.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(QFileInfo(runtime + "/quorvel").permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther), 0);
    // A fixed moment is drawn each time and never kept for the next poll.
    EXPECT_FALSE(QFileInfo::exists(runtime + "/quorvel/genmon-30.state"));
}

// quorvelctl alone, without the helper beside it: it can only print what was kept.
ProcessResult runAlone(const QString &copy, const QStringList &args)
{
    QProcess p;
    p.start(copy, args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST_F(Genmon, APollWhileTheTextsHoldPrintsTheKeptXmlWithoutDrawing)
{
    const QString alone = dirs.path() + "/alone/quorvelctl";
    ASSERT_TRUE(QDir().mkpath(dirs.path() + "/alone"));
    ASSERT_TRUE(QFile::copy(binDir() + "/quorvelctl", alone));
    const QStringList args{"genmon", "--height", "30"};
    // Both polls must fall in one minute, which the texts hold for; tried again when not.
    for (int attempt = 0;; ++attempt) {
        ASSERT_LT(attempt, 3);
        const int minute = QTime::currentTime().minute();
        const auto first = runProgram("quorvelctl", args);
        ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
        const QDateTime drawnAt = QFileInfo(picture()).lastModified();
        const auto kept = runAlone(alone, args);
        if (QTime::currentTime().minute() != minute)
            continue;
        EXPECT_EQ(kept.exitCode, 0) << kept.err.toStdString();
        EXPECT_EQ(kept.out, first.out);
        EXPECT_EQ(QFileInfo(picture()).lastModified(), drawnAt);

        // Settings saved since: the kept XML no longer holds, and only the helper can draw.
        importLayout("HH:mm 'changed'");
        const auto stale = runAlone(alone, args);
        if (QTime::currentTime().minute() != minute)
            continue;
        EXPECT_EQ(stale.exitCode, 127) << stale.out.toStdString();
        EXPECT_EQ(stale.out, "");
        const auto redrawn = runProgram("quorvelctl", args);
        EXPECT_EQ(redrawn.exitCode, 0) << redrawn.err.toStdString();
        EXPECT_TRUE(redrawn.out.contains(" changed</tool>")) << redrawn.out.toStdString();
        break;
    }
}

// A clock with seconds: what was kept holds for its second only, so a poll 1.1 s later needs
// the helper again.
TEST_F(Genmon, TheKeptXmlExpiresWhenItsTextsChange)
{
    importLayout("HH:mm:ss", "HH:mm:ss");
    const QString alone = dirs.path() + "/alone/quorvelctl";
    ASSERT_TRUE(QDir().mkpath(dirs.path() + "/alone"));
    ASSERT_TRUE(QFile::copy(binDir() + "/quorvelctl", alone));
    const QStringList args{"genmon", "--height", "30"};
    const auto first = runProgram("quorvelctl", args);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(runtime + "/quorvel/genmon-30.state")) << "a clock of the present is kept";
    QThread::msleep(1100);
    const auto later = runAlone(alone, args);
    EXPECT_EQ(later.exitCode, 127) << later.out.toStdString();
    EXPECT_EQ(later.out, "");
}

TEST_F(Genmon, ARuntimeFolderOthersMayWriteAndBadArgumentsAreRefused)
{
    const QString folder = runtime + "/quorvel";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const auto refused = runProgram("quorvelctl", {"genmon", "--height", "30"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(refused.err.contains(folder) && refused.err.contains("written by other users")) << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(picture()));

    const struct {
        QStringList args;
        const char *says;
    } cases[] = {
        {{"genmon", "--height", "0"}, "--height must be"},
        {{"genmon", "--height=tall"}, "--height must be"},
        {{"genmon", "--at", "yesterday"}, "genmon:"},
        {{"genmon", "--bogus"}, "unknown option '--bogus'"},
        {{"genmon", "30"}, "unexpected argument '30'"},
    };
    for (const auto &c : cases) {
        const auto r = runProgram("quorvelctl", c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
}

} // namespace
} // namespace quorvel::test
