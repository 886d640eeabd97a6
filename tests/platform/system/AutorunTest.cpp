// Autostart entries: Exec quoting, writing into a missing folder, reported failures, and
// an entry started by the desktop's own launcher from a folder with awkward characters.
#include "platform/system/Autorun.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace quorvel::platform {
namespace {

using test::ScopedUserDirs;

// The expected values are the text as it stands in the file, after two layers of escaping. Quoting
// puts a backslash before a double quote, backtick, dollar or backslash, and the escaping of
// string values then doubles each backslash. So a"b turns into a\"b and then a\\"b, and the single
// backslash of back\slash ends up as four. A tab or newline meets only the second layer, which is
// why \t and \n carry one backslash.
TEST(Autorun, ExecValueQuotesTheProgramByTheDesktopEntryRules)
{
    const struct {
        const char *program, *expected;
    } cases[] = {
        {"/usr/bin/quorvel", R"("/usr/bin/quorvel" /startup)"},
        {"/opt/My Apps %x/quorvel", R"("/opt/My Apps %%x/quorvel" /startup)"},
        {R"(/opt/a"b/quorvel)", R"("/opt/a\\"b/quorvel" /startup)"},
        {"/opt/$HOME/quorvel", R"("/opt/\\$HOME/quorvel" /startup)"},
        {"/opt/`id`/quorvel", R"("/opt/\\`id\\`/quorvel" /startup)"},
        {R"(/opt/back\slash/quorvel)", R"("/opt/back\\\\slash/quorvel" /startup)"},
        {"/opt/tab\there/quorvel", R"("/opt/tab\there/quorvel" /startup)"},
        {"/opt/new\nline/quorvel", R"("/opt/new\nline/quorvel" /startup)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(desktopExecValue(QString::fromUtf8(c.program), {"/startup"}), QString::fromUtf8(c.expected))
            << c.program;
    // The program is quoted even when it is plain, an argument only when it needs it: for a space,
    // or when it is empty and would otherwise vanish from the command line. A percent sign is
    // doubled but calls for no quotes, so 100% becomes 100%%.
    EXPECT_EQ(desktopExecValue("/p", {"a b", "", "100%", "plain"}), R"("/p" "a b" "" 100%% plain)");
}

TEST(Autorun, EntryIsWrittenIntoAMissingFolderAndRemoved)
{
    ScopedUserDirs dirs;
    // The folder has to be absent here, or the successful write below would not show that it gets
    // created.
    ASSERT_FALSE(QDir(autostartFolder()).exists());
    EXPECT_FALSE(autorunEntryExists("Quorvel"));
    const AutorunResult w = writeAutorunEntry("Quorvel", "/opt/My Apps %x/quorvel", {"/startup"});
    ASSERT_TRUE(w.ok()) << w.message.toStdString();
    EXPECT_EQ(autorunEntryFile("Quorvel"), dirs.path() + "/config/autostart/Quorvel.desktop");
    EXPECT_TRUE(autorunEntryExists("Quorvel"));
    QFile f(autorunEntryFile("Quorvel"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    // The newlines on both sides pin the whole line, so nothing may follow the argument.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/My Apps %%x/quorvel\" /startup\n")) << text.toStdString();

    EXPECT_TRUE(removeAutorunEntry("Quorvel").ok());
    EXPECT_FALSE(autorunEntryExists("Quorvel"));
    EXPECT_TRUE(removeAutorunEntry("Quorvel").ok()) << "nothing to remove is no failure";
}

TEST(Autorun, FailuresAreReportedNotShownAsOn)
{
    ScopedUserDirs dirs;
    // The autostart folder's place is taken by a file.
    QFile blocker(autostartFolder());
    // Opening for writing creates an empty file at the folder's path. That makes creating the
    // folder fail even for root, whom missing permissions would not stop.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const AutorunResult w = writeAutorunEntry("Quorvel", "/usr/bin/quorvel", {"/startup"});
    EXPECT_FALSE(w.ok());
    EXPECT_TRUE(w.message.contains(autostartFolder())) << w.message.toStdString();
    EXPECT_FALSE(autorunEntryExists("Quorvel"));
    // The file has to go first, since mkpath below needs a real folder at this same path.
    ASSERT_TRUE(blocker.remove());

    // An entry that cannot be deleted (a non-empty folder in its place).
    ASSERT_TRUE(QDir().mkpath(autorunEntryFile("Quorvel") + "/inside"));
    const AutorunResult r = removeAutorunEntry("Quorvel");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.message.contains(autorunEntryFile("Quorvel"))) << r.message.toStdString();
}

TEST(Autorun, DesktopLauncherStartsTheRightFile)
{
    ScopedUserDirs dirs;
    // '%' stays out: GLib's loader checks the program's path before it undoubles '%%'.
    const QString folder = dirs.path() + R"(/My Apps $HOME "q" `b` back\slash)";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString marker = dirs.path() + "/started.txt";
    QFile script(folder + "/quorvel");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The output goes to a .tmp file that is then renamed, so the marker appears only once its
    // content is complete and the polling below can't read a half-written file. The marker's path
    // stands in single quotes in the script and must not contain one itself.
    script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(marker).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(writeAutorunEntry("Quorvel", folder + "/quorvel", {"/startup"}).ok());

    QProcess gio;
    // The exit of gio says only that the launch was accepted; the script may still be running,
    // hence the wait for its marker.
    gio.start("gio", {"launch", autorunEntryFile("Quorvel")});
    ASSERT_TRUE(gio.waitForFinished(10000));
    ASSERT_EQ(gio.exitCode(), 0) << gio.readAllStandardError().toStdString();
    QElapsedTimer t;
    t.start();
    // A timeout just ends the loop, and the failing open below then reports it.
    while (!QFile::exists(marker) && t.elapsed() < 10000)
        QThread::msleep(20);
    QFile out(marker);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << "the program in the entry did not start";
    EXPECT_EQ(out.readAll().trimmed(), "/startup");
}

} // namespace
} // namespace quorvel::platform
