// Decoding picture files (skins, clock backgrounds) with a bound on their size.
#pragma once

#include <QImage>
#include <QString>

namespace quorvel::platform {

// The largest picture we decode: 4096 x 4096 pixels (64 MiB as ARGB), far beyond any clock
// face or background, so that a damaged or hostile file cannot exhaust memory.
constexpr qint64 kMaxImagePixels = qint64(4096) * 4096;
// The largest picture file we read: such a picture stored uncompressed, with room for its
// headers and chunks.
constexpr qint64 kMaxImageFileBytes = kMaxImagePixels * 4 + (qint64(1) << 20);

// Decodes an image file of any format Qt reads, as premultiplied ARGB; a null image, and a
// message naming the file in *error (when given), when the name is empty, the file is not
// a regular file of at most kMaxImageFileBytes, is undecodable, or has more than
// kMaxImagePixels.
QImage loadImageFile(const QString &fileName, QString *error = nullptr);

} // namespace quorvel::platform
