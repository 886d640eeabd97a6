// Reading a whole file that must be an ordinary file of bounded size (skins, pictures,
// language files): a FIFO, a device or a huge file is refused instead of blocking the
// caller or exhausting memory.
#pragma once

#include "platform/Status.h"

#include <QByteArray>
#include <QString>

namespace quorvel::platform {

// The bytes of path when it is a regular file of at most maxBytes bytes; for anything else
// or a read error, a failure whose message names the file.
Result<QByteArray> readRegularFile(const QString &path, qint64 maxBytes);

} // namespace quorvel::platform
