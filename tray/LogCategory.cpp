/*
 * Defines the tray's log category; without logging rules only warnings and worse get through.
 */
#include "tray/LogCategory.h"

namespace quorvel::tray {

Q_LOGGING_CATEGORY(lcTray, "quorvel.tray", QtWarningMsg)

} // namespace quorvel::tray
