// quorvelctl strings: built-in texts, language files by name or path, and errors.
#include "tests/support/RunProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using quorvel::test::runProgram;

TEST(CliStrings, PrintsTextsAndReportsErrors)
{
    QTemporaryDir dir;
    const QString custom = dir.filePath("Custom.lng");
    QFile f(custom);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Common]\n00101=Lundi\\tI\n00303=bad \\777\n");
    f.close();

    const struct {
        QStringList args;
        int exitCode;
        QString out;
        QString err;  // a part of stderr
    } cases[] = {
        {{"101", "00110", "99999", "21002"}, 0, "Monday\nHook Library Load Error. Code = %d\n\n<Default Language>\n", ""},
        {{"--language", "German", "106", "23010"}, 0, "Samstag\nBeenden\n", ""},
        {{"--language", custom, "101", "102"}, 0, "Lundi\tI\nTuesday\n", ""},
        {{"--language", custom, "303"}, 1, "", "Numeric constant too large."},
        {{"--language", dir.filePath("None.lng"), "101"}, 1, "", "no language file"},
        {{"--language", "NoSuchLanguage", "101"}, 1, "", "NoSuchLanguage.lng"},
        {{}, 2, "", "at least one id"},
        {{"abc"}, 2, "", "not a text id: abc"},
        {{"0"}, 2, "", "not a text id: 0"},
        {{"101", "--language"}, 2, "", "--language needs a file"},
    };
    for (const auto &c : cases) {
        const auto r = runProgram("quorvelctl", QStringList{"strings"} + c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(r.exitCode, c.exitCode) << what << "\n" << r.err.toStdString();
        if (c.exitCode == 0) {
            EXPECT_EQ(r.out, c.out) << what;
        }
        EXPECT_TRUE(r.err.contains(c.err)) << what << ": " << r.err.toStdString();
    }
}
