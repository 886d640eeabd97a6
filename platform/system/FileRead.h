// Reading a whole file that must be an ordinary file of bounded size (skins, pictures,
// language files): a FIFO, a device or a huge file is refused instead of blocking the
// caller or exhausting memory.
#pragma once

#include "platform/Status.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvel::platform {

// The bytes of path when it is a regular file of at most maxBytes bytes; for anything else
// or a read error, a failure whose message names the file.
Result<QByteArray> readRegularFile(const QString &path, qint64 maxBytes);

// When the file at path was last written; none when there is no such file.
std::optional<QDateTime> fileModificationTime(const QString &path);

// Replaces the file's content as a whole: a reader sees the old or the new bytes, never a
// part, and a failed write leaves the old file. The message names the file.
Status<> replaceFile(const QString &path, const QByteArray &bytes);

} // namespace quorvel::platform
