// A registry file holding a tree deeper than the store lets anyone make, as an earlier build
// or another program could have written it.
#pragma once

#include <QString>

namespace quorvel::test {

// Makes HKEY_CURRENT_USER\under in the file, then writes a chain of depth keys named "k"
// below it straight with SQL, past the store's limits; the deepest key gets the DWORD value
// "Deepest" = 1. Returns the deepest key's path below the hive. Throws when it cannot.
QString writeKeyChain(const QString &file, const QString &under, int depth);

} // namespace quorvel::test
