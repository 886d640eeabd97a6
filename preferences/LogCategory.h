// The preferences' logging category, "quorvel.preferences": problems the window goes on past
// (its own placement options unreadable).
#pragma once

#include <QLoggingCategory>

namespace quorvel::preferences {

Q_DECLARE_LOGGING_CATEGORY(lcPreferences)

} // namespace quorvel::preferences
