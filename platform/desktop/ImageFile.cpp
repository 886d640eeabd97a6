#include "platform/desktop/ImageFile.h"

#include "platform/system/FileRead.h"

#include <QBuffer>
#include <QImageReader>

namespace quorvel::platform {

namespace {
QImage refuse(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return {};
}

bool tooManyPixels(QSize size) { return size.isValid() && qint64(size.width()) * size.height() > kMaxImagePixels; }
} // namespace

QImage loadImageFile(const QString &fileName, QString *error)
{
    if (fileName.isEmpty())
        return refuse(error, QStringLiteral("No picture file named"));
    // Decode the bytes that were checked, so that the file cannot change in between.
    Result<QByteArray> bytes = readRegularFile(fileName, kMaxImageFileBytes);
    if (!bytes)
        return refuse(error, bytes.status().message);
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    // Without a file name the content alone tells the format.
    QImageReader reader(&buffer);
    // Refuse before decoding when the header tells the size; check again after, since not
    // every format does.
    const QString tooLarge = QStringLiteral("Cannot read \"%1\": more than %2 pixels").arg(fileName).arg(kMaxImagePixels);
    if (tooManyPixels(reader.size()))
        return refuse(error, tooLarge);
    QImage image = reader.read();
    if (image.isNull())
        return refuse(error, QStringLiteral("Cannot decode \"%1\": %2").arg(fileName, reader.errorString()));
    if (tooManyPixels(image.size()))
        return refuse(error, tooLarge);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace quorvel::platform
