// Whole-file reads with a size cap: regular files up to the cap are read, anything else
// (FIFOs, devices, folders, larger files) is refused at once with a message naming it.
#include "platform/system/FileRead.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using quorvel::platform::readRegularFile;

// The cap is inclusive: with a cap of 10, ten bytes are read and eleven are refused. The FIFO has
// no writer, so a plain blocking open for reading would hang on it, and /dev/zero never reaches an
// end.
TEST(FileRead, ReadsRegularFilesUpToTheCapAndRefusesTheRest)
{
    QTemporaryDir dir;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda returns a
    // path. The file is closed, and so flushed, when the lambda ends, before any case reads it.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return f.fileName();
    };
    const QByteArray ten = "0123456789";
    struct Case {
        QString path;
        qint64 cap;
        // An empty file is a success holding an empty array, which is not the same as nothing.
        std::optional<QByteArray> bytes;  // nothing: refused
        const char *reason;
    } cases[] = {
        {write("ten", ten), 10, ten, nullptr},
        {write("empty", {}), 10, QByteArray(), nullptr},
        {write("eleven", ten + "!"), 10, std::nullopt, "larger than 10 bytes"},
        {dir.filePath("absent"), 10, std::nullopt, "No such file"},
        {quorvel::test::makeFifo(dir.filePath("fifo")), 10, std::nullopt, "not a regular file"},
        {dir.path(), 10, std::nullopt, "not a regular file"},
        {"/dev/zero", 1 << 20, std::nullopt, "not a regular file"},
    };
    for (const Case &c : cases) {
        const auto got = readRegularFile(c.path, c.cap);
        EXPECT_EQ(got.ok(), c.bytes.has_value()) << c.path.toStdString();
        // Both sides are checked before they are dereferenced; a mismatch has already been
        // reported above.
        if (got.ok() && c.bytes) {
            EXPECT_EQ(*got, *c.bytes) << c.path.toStdString();
        }
        if (c.reason) {
            ASSERT_FALSE(got.ok()) << c.path.toStdString();
            const QString &error = got.status().message;
            EXPECT_TRUE(error.contains(c.path) && error.contains(c.reason)) << error.toStdString();
        }
    }
}
