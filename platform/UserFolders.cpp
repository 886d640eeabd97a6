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

QStringList systemDataFolders()
{
    const QString value = environmentVariable(QStringLiteral("XDG_DATA_DIRS")).value_or(QString());
    if (value.isEmpty())
        return {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    QStringList folders;
    for (const QString &folder : value.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    return folders;
}

} // namespace quorvel::platform
