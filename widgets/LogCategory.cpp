#include "widgets/LogCategory.h"

namespace quorvel::widgets {

// Warnings and above by default: what goes here was ignored on purpose.
Q_LOGGING_CATEGORY(lcWidgets, "quorvel.widgets", QtWarningMsg)

} // namespace quorvel::widgets
