// The data search path: the user's data folder, then the system's, then the program's, by
// the XDG base directory rules.
#include "platform/system/DataFolder.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using quorvel::platform::dataFolder;
using quorvel::platform::dataSearchPath;
using quorvel::test::ScopedEnv;

TEST(DataFolder, SearchPathPutsTheUsersDataFirstAndTheProgramsLast)
{
    const ScopedEnv home("HOME", "/home/someone");
    struct Case {
        const char *dataHome, *dataDirs;  // nullptr: unset
        QStringList expected;             // before the program's data folder
    } cases[] = {
        {"/tmp/u", nullptr, {"/tmp/u/quorvel", "/usr/local/share/quorvel", "/usr/share/quorvel"}},
        {nullptr, "", {"/home/someone/.local/share/quorvel", "/usr/local/share/quorvel", "/usr/share/quorvel"}},
        // Relative values are invalid and ignored; empty entries too.
        {"relative", "/opt/a/:relative::/opt/b", {"/home/someone/.local/share/quorvel", "/opt/a/quorvel", "/opt/b/quorvel"}},
    };
    const auto shown = [](const char *v) { return v ? v : "(unset)"; };
    for (const Case &c : cases) {
        const ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        const ScopedEnv dataDirs("XDG_DATA_DIRS", c.dataDirs);
        EXPECT_EQ(dataSearchPath(), c.expected + QStringList{dataFolder()}) << shown(c.dataHome) << " " << shown(c.dataDirs);
    }
}

// Every program of an installation finds the same three folders, from bin/ or from the
// private folder below lib/; a build tree keeps everything beside its executables.
TEST(DataFolder, InstallFoldersFollowFromWhereTheProgramRuns)
{
    using quorvel::platform::installFoldersFor;
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString prefix = root.path() + QStringLiteral("/opt/q");
    const auto fromPrograms = installFoldersFor(prefix + QStringLiteral("/bin"));
    EXPECT_EQ(fromPrograms.programs, prefix + QStringLiteral("/bin"));
    EXPECT_EQ(fromPrograms.data, prefix + QStringLiteral("/share/quorvel"));
    EXPECT_TRUE(fromPrograms.privateParts.startsWith(prefix + QStringLiteral("/lib/")));
    EXPECT_TRUE(fromPrograms.privateParts.endsWith(QStringLiteral("/quorvel")));

    const QString build = root.path() + QStringLiteral("/build/bin");
    ASSERT_TRUE(QDir().mkpath(build + QStringLiteral("/Images")));
    const QString elsewhere = QStringLiteral("/somewhere/else");
    const struct {
        QString folder;
        quorvel::platform::InstallFolders expected;
    } cases[] = {
        {fromPrograms.privateParts, fromPrograms},
        {fromPrograms.privateParts + QStringLiteral("/"), fromPrograms},
        {build, {build, build, build}},
        {elsewhere, {elsewhere, elsewhere, elsewhere}},
    };
    for (const auto &c : cases) {
        const quorvel::platform::InstallFolders got = installFoldersFor(c.folder);
        EXPECT_EQ(got.programs, c.expected.programs) << c.folder.toStdString();
        EXPECT_EQ(got.privateParts, c.expected.privateParts) << c.folder.toStdString();
        EXPECT_EQ(got.data, c.expected.data) << c.folder.toStdString();
    }
}
