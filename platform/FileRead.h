// Reading a whole file that must be an ordinary file of bounded size (skins, pictures,
// language files): a FIFO, a device or a huge file is refused instead of blocking the
// caller or exhausting memory.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace quorvel::platform {

// The bytes of path when it is a regular file of at most maxBytes bytes; nothing, and a
// message naming the file in *error (when given), for anything else or a read error.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, QString *error);

} // namespace quorvel::platform
