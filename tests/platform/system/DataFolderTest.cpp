// The data search path: the user's data folder, then the system's, then the program's, by
// the XDG base directory rules.
#include "platform/system/DataFolder.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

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
