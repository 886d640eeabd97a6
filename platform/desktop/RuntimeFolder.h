// The per-user folder where windows, named mutexes and named shared memory of the session
// live: $XDG_RUNTIME_DIR/quorvel, else /tmp/quorvel-<uid>.
#pragma once

#include "platform/Status.h"

#include <QString>

namespace quorvel::platform {

// The folder, made with mode 0700 when missing. Refused, with a message naming it, when it
// is not a folder, is owned by another user, or can be written by its group or others:
// whoever else could write there could play our windows.
Result<QString> runtimeFolder();

// The same checks for a folder made inside it (mkdir 0700 when missing): it must be a folder,
// not a link to one, of this user, written by no one else.
Result<QString> privateSubfolder(const QString &root, const QString &name);

// A kernel object's name as a file name inside the runtime folder: letters, digits, '.',
// '_' and '-' kept, every other byte of its UTF-8 form written as %XX. Empty names and names
// longer than 200 bytes are refused (empty result).
QString objectFileName(const QString &prefix, const QString &name);

} // namespace quorvel::platform
