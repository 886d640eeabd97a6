#include "sync/LogCategory.h"

namespace quorvel::sync {

// Warnings and above by default: what goes here is informational, ignored on purpose.
Q_LOGGING_CATEGORY(lcSync, "quorvel.sync", QtWarningMsg)

} // namespace quorvel::sync
