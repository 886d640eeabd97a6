// The update check's logging category, "quorvel.update": why a check failed, also when the
// silent check says nothing. Off by default; QT_LOGGING_RULES="quorvel.*=true" shows it.
#pragma once

#include <QLoggingCategory>

namespace quorvel::update {

Q_DECLARE_LOGGING_CATEGORY(lcUpdate)

} // namespace quorvel::update
