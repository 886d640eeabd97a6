/*
 * Defines the logging category; debug and info messages are off by default.
 */
#include "preferences/LogCategory.h"

namespace quorvel::preferences {

Q_LOGGING_CATEGORY(lcPreferences, "quorvel.preferences", QtWarningMsg)

} // namespace quorvel::preferences
