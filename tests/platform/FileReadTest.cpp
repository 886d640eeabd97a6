// Reading data files: regular files only, up to a size; a FIFO or a device is refused at once.
#include "platform/FileRead.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using quorvel::platform::readRegularFile;

// Each row runs one path through readRegularFile and expects either the exact bytes or no value
// together with a fragment of the error message.
TEST(ReadRegularFile, ReadsRegularFilesUpToTheCapAndRefusesTheRest)
{
    QTemporaryDir dir;
    // The file is closed, and its buffered bytes flushed, when f goes out of scope on return, so
    // the later reads see the whole content.
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString four = write("four.lng", "abcd");
    const QString empty = write("empty.lng", "");
    const QString link = dir.filePath("link.lng");
    ASSERT_TRUE(QFile::link(four, link));
    const QString fifo = dir.filePath("fifo.lng");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.lng"));

    // The cap is inclusive: four bytes pass with a cap of 4 and fail with 3. An empty file passes
    // even with a cap of 0 and gives an empty array, which differs from nullopt.
    const struct {
        QString path;
        qint64 maxBytes;
        std::optional<QByteArray> bytes;
        // An empty fragment is contained in every string, so the successful rows test the bytes
        // alone.
        const char *error;  // a part of the message
    } cases[] = {
        {four, 4, "abcd", ""},
        {four, 3, std::nullopt, "larger than 3 bytes"},
        {empty, 0, "", ""},
        {link, 16, "abcd", ""},
        {dir.filePath("missing.lng"), 16, std::nullopt, "No such file"},
        {dir.filePath("folder.lng"), 16, std::nullopt, "not a regular file"},
        {fifo, 16, std::nullopt, "not a regular file"},  // without a writer: must not wait
        {"/dev/zero", 16, std::nullopt, "not a regular file"},
    };
    for (const auto &c : cases) {
        QString error;
        const std::optional<QByteArray> bytes = readRegularFile(c.path, c.maxBytes, &error);
        EXPECT_EQ(bytes, c.bytes) << c.path.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        // A refusal must also name the path as the caller gave it.
        if (!bytes) {
            EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
        }
    }
}
