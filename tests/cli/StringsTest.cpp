// quorvelctl strings: built-in texts, language files by name or path, their problems, and errors.
#include "tests/support/RunProcess.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using quorvel::test::runProgram;

TEST(CliStrings, PrintsTextsAndReportsErrors)
{
    QTemporaryDir dir;
    const auto write = [&](const char *name, const QByteArray &text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    const QString custom = write("Custom.lng", "[Common]\n00101=Lundi\\tI\n00303=bad \\777\n");
    const QString latin1 = write("Latin1.lng", "[Common]\n00101=Lundi\n00102=Mardi \xe0 midi\n");
    const QString utf16 = write("Utf16.lng", QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)(u"[Common]\n00101=Lundi\n"));
    const QString fifo = dir.filePath("Fifo.lng");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const struct {
        QStringList args;
        int exitCode;
        QString out;
        QString err;  // a part of stderr
    } cases[] = {
        {{"101", "00110", "99999", "21002"}, 0, "Monday\nHook Library Load Error. Code = %d\n\n<Default Language>\n", ""},
        {{"--language", "German", "106", "23010"}, 0, "Samstag\nBeenden\n", ""},
        {{"--language", custom, "101", "102"}, 0, "Lundi\tI\nTuesday\n", ""},
        // A text that cannot be decoded is the built-in one, and told.
        {{"--language", custom, "303", "101"}, 1, "Failed to get atomic time\nLundi\tI\n", "quorvelctl: text 303: Numeric constant too large."},
        {{"--language", dir.filePath("None.lng"), "101"}, 1, "", "no language file"},
        // A file's problems are told, and its valid lines still count.
        {{"--language", latin1, "101", "102"}, 1, "Lundi\nTuesday\n", latin1 + ":3: invalid UTF-8\n"},
        {{"--language", utf16, "101"}, 0, "Lundi\n", ""},
        {{"--language", fifo, "101"}, 1, "Monday\n", "not a regular file"},
        {{"--language", "/dev/zero", "101"}, 1, "Monday\n", "not a regular file"},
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
        EXPECT_EQ(r.out, c.out) << what;
        EXPECT_TRUE(r.err.contains(c.err)) << what << ": " << r.err.toStdString();
    }
}

// A translator's check: each text that would not be used, by line, and status 1; a good
// file (the shipped German one) passes with nothing printed.
TEST(CliStrings, CheckNamesTheTextsThatWouldNotBeUsed)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Test.lng");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Common]\n"
            "00101=Montag\n"
            "12005=Weitere Uhr %s\n"          // a text where a number belongs
            "302=Zeitunterschied = %s,%s s\n"  // as the built-in one
            "303=Zu gro\\777\n"                // an escape that cannot be read
            "13003=Weitere \\x25d %d\n");      // the escape brings in a second number
    f.close();
    const auto r = runProgram("quorvelctl", {"strings", "--check", file});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(file + ":3: text 12005: its placeholders (text)")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(file + ":5: text 303: ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(file + ":6: text 13003: its placeholders (number, number)")) << lines[2].toStdString();

    const auto german = runProgram("quorvelctl", {"strings", "--check", "German"});
    EXPECT_EQ(german.exitCode, 0) << german.out.toStdString() << german.err.toStdString();
    EXPECT_TRUE(german.out.isEmpty());
    EXPECT_EQ(runProgram("quorvelctl", {"strings", "--check"}).exitCode, 2);
}
