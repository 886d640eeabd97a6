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
        {{"--language", custom, "303"}, 1, "", "Numeric constant too large."},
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
