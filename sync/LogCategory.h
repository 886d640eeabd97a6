// The sync subsystem's logging category, "quorvel.sync": errors that a run goes on past
// (the event log cannot be written, a server gave no answer or a refused one, with the check
// that refused it). Off by default; QT_LOGGING_RULES="quorvel.*=true" shows them.
#pragma once

#include <QLoggingCategory>

namespace quorvel::sync {

Q_DECLARE_LOGGING_CATEGORY(lcSync)

} // namespace quorvel::sync
