// The folders data files are looked for in: the XDG data folders, then the program's own.
#include "platform/DataFolder.h"

#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

using quorvel::platform::dataFolder;
using quorvel::platform::dataSearchPath;
using quorvel::test::ScopedEnv;

TEST(DataSearchPath, UserFolderFirstThenTheSystemsThenTheProgramsOwn)
{
    const char *unset = nullptr;
    const struct {
        const char *dataHome;
        const char *dataDirs;
        QStringList folders;  // before dataFolder()
    } cases[] = {
        {"/h", "/a:/b/", {"/h/quorvel", "/a/quorvel", "/b/quorvel"}},
        {unset, unset, {"/home/u/.local/share/quorvel", "/usr/local/share/quorvel", "/usr/share/quorvel"}},
        {"", "", {"/home/u/.local/share/quorvel", "/usr/local/share/quorvel", "/usr/share/quorvel"}},
        // Relative entries are invalid and ignored; a folder named twice is searched once.
        {"rel", "rel:/a::/a/", {"/home/u/.local/share/quorvel", "/a/quorvel"}},
    };
    const ScopedEnv home("HOME", "/home/u");
    for (const auto &c : cases) {
        const ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        const ScopedEnv dataDirs("XDG_DATA_DIRS", c.dataDirs);
        EXPECT_EQ(dataSearchPath(), c.folders + QStringList{dataFolder()}) << c.dataHome << " " << c.dataDirs;
    }
}
