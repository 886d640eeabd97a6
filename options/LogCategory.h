// The option objects' logging category, "quorvel.options": failures that no caller asked
// for (hotkeys registered again after a load or a copy). Off by default;
// QT_LOGGING_RULES="quorvel.*=true" shows them.
#pragma once

#include <QLoggingCategory>

namespace quorvel::options {

Q_DECLARE_LOGGING_CATEGORY(lcOptions)

} // namespace quorvel::options
