// Inside the settings folder: one settings object created and read as the root does it, for
// the root itself and for readers that need no root (SettingsObjects.cpp).
#pragma once

#include "settings/SettingsRoot.h"

#include <memory>

namespace quorvel::settings::detail {

inline QString withoutTrailingBackslash(const QString &key)
{
    return key.endsWith(QLatin1Char('\\')) ? key.chopped(1) : key;
}

// The object of the table entry at its key, loaded unless no store exists (null store):
// Full loads it as the program does (its stored plain-text secrets sealed first), ReadOnly
// only reads. Either way, what the user never chose follows the locale as far as reading
// can: the calendar's first day of the week while no calendar schema is stored.
std::unique_ptr<options::TZintOptions> createSettingsObject(const SettingsObjectInfo &info, InitMode mode,
                                                            platform::Registry *store, InitReport &report);

} // namespace quorvel::settings::detail
