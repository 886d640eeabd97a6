#include "platform/desktop/ImageFile.h"

#include <QImageReader>

namespace quorvel::platform {

QImage loadImageFile(const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    QImageReader reader(fileName);
    // Refuse before decoding when the header tells the size; check again after, since not
    // every format does.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxImagePixels)
        return {};
    QImage image = reader.read();
    if (image.isNull() || qint64(image.width()) * image.height() > kMaxImagePixels)
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace quorvel::platform
