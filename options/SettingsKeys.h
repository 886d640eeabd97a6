// Where the program's settings live: every settings object has a key below one root of
// HKEY_CURRENT_USER. The root is named here and nowhere else.
#pragma once

#include <QString>

namespace quorvel::options {

inline const QString kRootKey = QStringLiteral("Software\\Quorvel\\");
// The earlier product's root, whose settings move to ours at the first start.
inline const QString kEarlierRootKey = QStringLiteral("Software\\Moretta2\\");

// The key of a settings object: the root, the name and a backslash.
inline QString SettingsKey(const QString &name) { return kRootKey + name + QLatin1Char('\\'); }

} // namespace quorvel::options
