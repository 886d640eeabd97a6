// The shell's logging category, "quorvel.shell": what the main window leaves undone on
// purpose (a window this program was built without, a hotkey that stays inactive).
// QT_LOGGING_RULES="quorvel.*=true" shows it.
#pragma once

#include <QLoggingCategory>

namespace quorvel::shell {

Q_DECLARE_LOGGING_CATEGORY(lcShell)

} // namespace quorvel::shell
