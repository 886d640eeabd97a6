// quorvelctl's dispatcher: usage, unknown commands and exit statuses.
#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>

using quorvel::test::runProgram;

TEST(Cli, UsageAndUnknownCommand)
{
    const auto help = runProgram("quorvelctl", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("Usage: quorvelctl COMMAND")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("version"));

    const auto bad = runProgram("quorvelctl", {"no-such-command"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("unknown command 'no-such-command'")) << bad.err.toStdString();
}
