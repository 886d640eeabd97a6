// The desktop clock's logging category, "quorvel.deskclock": a skin that could not be read,
// which the window shows without. QT_LOGGING_RULES="quorvel.*=true" shows more.
#pragma once

#include <QLoggingCategory>

namespace quorvel::deskclock {

Q_DECLARE_LOGGING_CATEGORY(lcDeskClock)

} // namespace quorvel::deskclock
