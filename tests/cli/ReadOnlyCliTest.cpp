// Commands that only read the settings (settings show, render, format, strings) leave the
// store and the autostart folder as they found them, and stop at a damaged store.
#include "tests/support/RunProcess.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

// A file that can't be opened gives the same empty bytes as an empty one, so a caller comparing
// two reads must first check that something was read, or look for the file with QFile::exists.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT here only leaves this helper, and the test goes on. The bytes are flushed when f
// is destroyed on return, so a program started afterwards reads the whole file. The folder must
// already exist.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Every file of the folder by name, with its bytes.
QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden entries count too, so a dotfile left behind shows up as a difference. A subfolder is
    // listed by name with empty bytes, since it can't be opened as a file.
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        files.insert(name, fileBytes(folder + "/" + name));
    return files;
}

// The picture goes straight into the scoped folder, beside the store and autostart folder that the
// tests compare, so writing it is not taken for a change to either.
QList<QStringList> readingCommands(const ScopedUserDirs &dirs)
{
    return {
        {"settings", "show", "Program"},
        {"render", "tray", "--at", "@1700000000", "--out", dirs.path() + "/tray.png"},
        {"format", "--zone", "UTC", "--at", "@1700000000", "HH:mm"},
        {"strings", "101"},
    };
}

TEST(CliReadOnly, ReadingLeavesTheStoreAndAutostartAsTheyAre)
{
    ScopedUserDirs dirs;
    // This key lies outside the program's own settings key. A reading command that carried such
    // settings over would change the store's bytes.
    writeFile(dirs.path() + "/earlier.reg", "Windows Registry Editor Version 5.00\n"
                                            "[HKEY_CURRENT_USER\\Software\\Moretta2\\Program]\n"
                                            "\"LanguageFile\"=\"\"\n");
    ASSERT_EQ(runProgram("quorvelctl", {"reg", "import", dirs.path() + "/earlier.reg"}).exitCode, 0);
    const QString autostart = dirs.path() + "/config/autostart";
    ASSERT_TRUE(QDir().mkpath(autostart));
    writeFile(autostart + "/Moretta 2.desktop", "[Desktop Entry]\nType=Application\nExec=/opt/old/moretta /startup\n");
    // Both snapshots come after the import and the autostart entry, which themselves write what is
    // compared below.
    const QByteArray store = fileBytes(dirs.registryFile());
    const QMap<QString, QByteArray> entries = folderContents(autostart);
    // Without this, a missing store would read as empty before and after, and the comparisons
    // would pass with nothing tested.
    ASSERT_FALSE(store.isEmpty());

    for (const QStringList &args : readingCommands(dirs)) {
        const auto r = runProgram("quorvelctl", args);
        EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(fileBytes(dirs.registryFile()), store) << args.join(' ').toStdString();
        EXPECT_EQ(folderContents(autostart), entries) << args.join(' ').toStdString();
    }
}

TEST(CliReadOnly, ReadingOnAFreshAccountMakesNoStore)
{
    ScopedUserDirs dirs;
    for (const QStringList &args : readingCommands(dirs)) {
        const auto r = runProgram("quorvelctl", args);
        EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        // Existence is asked for, not bytes, because fileBytes can't tell a missing store from an
        // empty one. The account is shared by the whole loop, so a store made by one command also
        // fails those after it.
        EXPECT_FALSE(QFile::exists(dirs.registryFile())) << args.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(dirs.path() + "/config/autostart")) << args.join(' ').toStdString();
    }
    // The defaults are shown, as the program would start with them.
    const auto shown = runProgram("quorvelctl", {"settings", "show", "SyncEngine"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_FALSE(QFile::exists(dirs.registryFile()));
}

TEST(CliReadOnly, DamagedStoreIsOneErrorAndNothingShown)
{
    ScopedUserDirs dirs;
    // The junk has to have content: SQLite takes a file of zero length for a new, empty database
    // and would report no damage.
    const QByteArray junk = QByteArray("definitely not sqlite\n").repeated(50);
    writeFile(dirs.registryFile(), junk);
    const QList<QStringList> readers = {
        {"settings", "show", "Program"},
        {"settings", "show", "CalendarSchema"},
        {"render", "tray", "--out", dirs.path() + "/tray.png"},
        {"render", "calendar", "--out", dirs.path() + "/calendar.png"},
        {"render", "deskclock", "--out", dirs.path() + "/deskclock.png"},
    };
    for (const QStringList &args : readers) {
        const auto r = runProgram("quorvelctl", args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << args.join(' ').toStdString() << ": " << r.out.toStdString();
        // The path once and one line break together mean a single line naming the store. The same
        // failure reported by two layers would count 2.
        EXPECT_EQ(r.err.count(dirs.registryFile()), 1) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
    // The damaged file must stay byte for byte, neither replaced by a new store nor repaired.
    EXPECT_EQ(fileBytes(dirs.registryFile()), junk);
    EXPECT_FALSE(QFile::exists(dirs.path() + "/tray.png"));
}

// 8-bit integers as numbers, sets by their members' names in brackets, an empty set as [].
TEST(CliReadOnly, ShowWritesSmallIntegersAsNumbersAndSetsByName)
{
    ScopedUserDirs dirs;
    // Run before the import, while the account has no store, so this output holds the defaults
    // that the first two cases expect.
    const auto defaults = runProgram("quorvelctl", {"settings", "show", "CalendarSchema"});
    ASSERT_EQ(defaults.exitCode, 0) << defaults.err.toStdString();
    // c8 is 200, which a signed 8-bit reading would show as -56. MonthsAfter is not in the file,
    // so it must still show its default of 1, and HighlightedDays of 0 is the empty set. Values
    // under the Unsaved key come out with the prefix Current.
    writeFile(dirs.path() + "/calendar.reg", "Windows Registry Editor Version 5.00\n"
                                             "[HKEY_CURRENT_USER\\Software\\Quorvel\\CalendarSchema]\n"
                                             "\"Unsaved\"=dword:00000001\n\"CurrentElementName\"=\"\"\n"
                                             "[HKEY_CURRENT_USER\\Software\\Quorvel\\CalendarSchema\\Unsaved]\n"
                                             "\"MonthsBefore\"=dword:000000c8\n"
                                             "[HKEY_CURRENT_USER\\Software\\Quorvel\\CalendarSchema\\Unsaved\\MonthCalendar]\n"
                                             "\"HighlightedDays\"=dword:00000000\n");
    ASSERT_EQ(runProgram("quorvelctl", {"reg", "import", dirs.path() + "/calendar.reg"}).exitCode, 0);
    const auto stored = runProgram("quorvelctl", {"settings", "show", "CalendarSchema"});
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    const struct {
        // A reference to the output of one of the two runs, both of which outlive the table.
        const QString &shown;
        const char *line;
    } cases[] = {
        {defaults.out, "Current.MonthsBefore = 1\n"},
        {defaults.out, "Current.MonthCalendar.HighlightedDays = [dbSaturday|dbSunday]\n"},
        {stored.out, "Current.MonthsBefore = 200\n"},
        {stored.out, "Current.MonthsAfter = 1\n"},
        {stored.out, "Current.MonthCalendar.HighlightedDays = []\n"},
    };
    // The line break in each expected text closes the value, so "= 1" can't match a value such as
    // 10.
    for (const auto &c : cases)
        EXPECT_TRUE(c.shown.contains(c.line)) << c.line << " in:\n" << c.shown.toStdString();
}

} // namespace
} // namespace quorvel::test
