// Picture decoding: what loads, and files that are refused (missing, garbage, too large,
// not a regular file).
#include "platform/desktop/ImageFile.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using quorvel::platform::kMaxImageFileBytes;
using quorvel::platform::loadImageFile;

namespace {

quint32 crc32(const QByteArray &bytes)
{
    quint32 c = 0xFFFFFFFFu;
    for (char ch : bytes) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray out(4, '\0');
    qToBigEndian(quint32(data.size()), out.data());
    const QByteArray body = QByteArray(type) + data;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(body), crc.data());
    return out + body + crc;
}

// A PNG whose header claims width x height RGBA pixels, with one row of image data: the
// size is known from the header before anything is decoded.
QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian(width, ihdr.data());
    qToBigEndian(height, ihdr.data() + 4);
    ihdr[8] = 8;  // bit depth
    ihdr[9] = 6;  // RGBA
    const QByteArray row = QByteArray(1 + 4 * qsizetype(qMin<quint32>(width, 16)), '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", qCompress(row).mid(4)) +
           chunk("IEND", {});
}

} // namespace

TEST(ImageFile, LoadsPicturesAndRefusesTheRest)
{
    QTemporaryDir dir;
    QImage small(9, 5, QImage::Format_ARGB32);
    small.fill(QColor(10, 20, 30, 128));
    ASSERT_TRUE(small.save(dir.filePath("small.png")));
    ASSERT_TRUE(small.save(dir.filePath("small.bmp")));
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return f.fileName();
    };
    // The small PNG followed by zeros up to the given file size; a decoder stops at its end.
    const auto padded = [&](const QString &name, qint64 size) {
        const QString file = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(dir.filePath("small.png"), file) && QFile::resize(file, size));
        return file;
    };
    struct Case {
        QString file;
        QSize size;  // invalid: refused
        int alpha = 255;
    } cases[] = {
        {dir.filePath("small.png"), {9, 5}, 128},
        {dir.filePath("small.bmp"), {9, 5}},  // BMP keeps no alpha
        {QString(), {}},
        {dir.filePath("absent.png"), {}},
        {write("text.png", "[Clock]\nface=x\n"), {}},
        {write("huge.png", pngHeader(5000, 5000)), {}},
        {write("just-over.png", pngHeader(4097, 4097)), {}},
        {padded("at-the-cap.png", kMaxImageFileBytes), {9, 5}, 128},
        {padded("over-the-cap.png", kMaxImageFileBytes + 1), {}},
        {quorvel::test::makeFifo(dir.filePath("fifo.png")), {}},
        {dir.path(), {}},
        {"/dev/zero", {}},
    };
    for (const Case &c : cases) {
        QString error;
        const QImage img = loadImageFile(c.file, &error);
        if (!c.size.isValid()) {
            EXPECT_TRUE(img.isNull()) << c.file.toStdString();
            EXPECT_TRUE(error.contains(c.file)) << error.toStdString();
            continue;
        }
        ASSERT_FALSE(img.isNull()) << c.file.toStdString();
        EXPECT_EQ(img.size(), c.size);
        EXPECT_EQ(img.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(qAlpha(img.pixel(4, 2)), c.alpha);
    }
}
