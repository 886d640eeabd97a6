// The events subsystem's logging category, "quorvel.events": sources that could not be read
// or refreshed beyond what the calendar shows. QT_LOGGING_RULES="quorvel.*=true" shows it.
#pragma once

#include <QLoggingCategory>

namespace quorvel::events {

Q_DECLARE_LOGGING_CATEGORY(lcEvents)

} // namespace quorvel::events
