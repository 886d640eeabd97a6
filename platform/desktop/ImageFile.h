// Decoding picture files (skins, clock backgrounds) with a bound on their size.
#pragma once

#include <QImage>
#include <QString>

namespace quorvel::platform {

// The largest picture we decode: 4096 x 4096 pixels (64 MiB as ARGB), far beyond any clock
// face or background, so that a damaged or hostile file cannot exhaust memory.
constexpr qint64 kMaxImagePixels = qint64(4096) * 4096;

// Decodes an image file of any format Qt reads, as premultiplied ARGB; a null image when
// the name is empty, the file is missing or undecodable, or it has more than kMaxImagePixels.
QImage loadImageFile(const QString &fileName);

} // namespace quorvel::platform
