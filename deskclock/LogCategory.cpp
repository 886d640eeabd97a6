#include "deskclock/LogCategory.h"

namespace quorvel::deskclock {

// Warnings and above by default: what goes here was ignored on purpose.
Q_LOGGING_CATEGORY(lcDeskClock, "quorvel.deskclock", QtWarningMsg)

} // namespace quorvel::deskclock
