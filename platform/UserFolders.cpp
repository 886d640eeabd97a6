#include "platform/UserFolders.h"

#include "platform/Environment.h"

#include <QDir>

namespace quorvel::platform {

QString userConfigFolder()
{
    // A relative value is invalid by the rules and must be ignored.
    if (const auto x = environmentVariable(QStringLiteral("XDG_CONFIG_HOME")); x && QDir::isAbsolutePath(*x))
        return *x;
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace quorvel::platform
