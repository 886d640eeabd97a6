// The windows' logging category, "quorvel.widgets": window state that could not be loaded
// or saved, which the window goes on without. QT_LOGGING_RULES="quorvel.*=true" shows more.
#pragma once

#include <QLoggingCategory>

namespace quorvel::widgets {

Q_DECLARE_LOGGING_CATEGORY(lcWidgets)

} // namespace quorvel::widgets
