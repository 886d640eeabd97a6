#include "update/LogCategory.h"

namespace quorvel::update {

// Warnings and above by default: a failed silent check is informational.
Q_LOGGING_CATEGORY(lcUpdate, "quorvel.update", QtWarningMsg)

} // namespace quorvel::update
