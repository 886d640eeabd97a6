/*
 * Defines the events logging category; warnings and above show by default.
 */
#include "events/LogCategory.h"

namespace quorvel::events {

Q_LOGGING_CATEGORY(lcEvents, "quorvel.events", QtWarningMsg)

} // namespace quorvel::events
