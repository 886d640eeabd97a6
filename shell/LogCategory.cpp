#include "shell/LogCategory.h"

namespace quorvel::shell {

Q_LOGGING_CATEGORY(lcShell, "quorvel.shell", QtWarningMsg)

} // namespace quorvel::shell
