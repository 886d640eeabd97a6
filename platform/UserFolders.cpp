#include "platform/UserFolders.h"

#include "platform/Environment.h"

#include <QDir>

namespace quorvel::platform {

namespace {
// A relative value is invalid by the rules and must be ignored.
QString baseFolder(const char *variable, const char *fallbackBelowHome)
{
    if (const auto x = environmentVariable(QLatin1String(variable)); x && QDir::isAbsolutePath(*x))
        return *x;
    return QDir::homePath() + QLatin1String(fallbackBelowHome);
}
} // namespace

QString userConfigFolder() { return baseFolder("XDG_CONFIG_HOME", "/.config"); }
QString userStateFolder() { return baseFolder("XDG_STATE_HOME", "/.local/state"); }
QString userDataFolder() { return baseFolder("XDG_DATA_HOME", "/.local/share"); }

} // namespace quorvel::platform
