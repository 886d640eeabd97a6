// quorvel-tray's logging category, "quorvel.tray": what it goes on past (a place that
// cannot be kept, a hook library that cannot be loaded).
#pragma once

#include <QLoggingCategory>

namespace quorvel::tray {

Q_DECLARE_LOGGING_CATEGORY(lcTray)

} // namespace quorvel::tray
