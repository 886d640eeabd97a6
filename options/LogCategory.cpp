#include "options/LogCategory.h"

namespace quorvel::options {

// Warnings and above by default: what goes here is informational, ignored on purpose.
Q_LOGGING_CATEGORY(lcOptions, "quorvel.options", QtWarningMsg)

} // namespace quorvel::options
