#include "trayclock/LogCategory.h"

namespace quorvel::trayclock {

// Warnings and above by default: what goes here is informational, ignored on purpose.
Q_LOGGING_CATEGORY(lcTrayClock, "quorvel.trayclock", QtWarningMsg)

} // namespace quorvel::trayclock
