// Reading a data file whole (language files, skins, pictures): only a regular file, and
// only up to a size, so that a FIFO, a device or a huge file named where a data file
// belongs neither blocks the reader nor eats its memory.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace quorvel::platform {

// The bytes of the regular file at path (symbolic links followed). Nothing, with a message
// naming the file in *error (when given), when it cannot be opened or read, is not a
// regular file, or holds more than maxBytes bytes.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, QString *error);

} // namespace quorvel::platform
