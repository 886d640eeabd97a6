// The tray clock's logging category, "quorvel.trayclock": painting errors that a drawer goes
// on past. Off by default; QT_LOGGING_RULES="quorvel.*=true" shows them.
#pragma once

#include <QLoggingCategory>

namespace quorvel::trayclock {

Q_DECLARE_LOGGING_CATEGORY(lcTrayClock)

} // namespace quorvel::trayclock
