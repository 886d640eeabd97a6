/*
 * Resolves the user's base folders from the environment, with fallbacks below the home folder, and
 * creates private folders. makePrivateFolder() passes its path through absoluteFileName() first,
 * then collects the missing folders from the inside out and makes them from the outside in.
 */
#include "platform/system/UserFolders.h"

#include "platform/system/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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

QString absoluteFileName(const QString &name)
{
    return name.startsWith(QLatin1Char('/')) ? name : QDir::currentPath() + QLatin1Char('/') + name;
}

Status<> makePrivateFolder(const QString &path)
{
    QStringList missing;  // outermost first
    // With only /home/u present, /home/u/a/b leaves /home/u/a and then /home/u/a/b in the list,
    // the order mkdir needs.
    for (QString at = QDir::cleanPath(absoluteFileName(path)); !QFileInfo(at).isDir();) {
        missing.prepend(at);
        const QString up = QFileInfo(at).path();
        // The root is its own parent, so the climb has to stop there.
        if (up == at)
            break;
        at = up;
    }
    for (const QString &folder : missing) {
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
            continue;
        // Kept at once, since the isDir() check below may overwrite errno before the message is
        // built.
        const int error = errno;
        if (error != EEXIST || !QFileInfo(folder).isDir())  // another process may have just made it
            return Status<>::failure(QStringLiteral("cannot create the folder '%1': %2")
                                         .arg(folder, QString::fromLocal8Bit(std::strerror(error))));
    }
    return Status<>::success();
}

} // namespace quorvel::platform
