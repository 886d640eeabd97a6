#include "platform/system/DataFolder.h"

#include "platform/system/Environment.h"
#include "platform/system/UserFolders.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel::platform {

QString executableFolder()
{
    // /proc/self/exe names the real file even before a QCoreApplication exists.
    const QFileInfo exe(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    return exe.absolutePath();
}

InstallFolders installFoldersFor(const QString &executableFolder)
{
    const QString folder = QDir::cleanPath(QDir(executableFolder).absolutePath());
    if (QDir(folder).exists(QStringLiteral("Images")))
        return {folder, folder, folder};
    // The relative folders below the prefix come from the build's install directories.
    const QString programs = QStringLiteral(QUORVEL_INSTALL_BINDIR);
    const QString privateParts = QStringLiteral(QUORVEL_INSTALL_PRIVATEDIR);
    QString prefix;
    for (const QString &below : {privateParts, programs})
        if (folder.endsWith(QLatin1Char('/') + below)) {
            prefix = folder.chopped(below.size() + 1);
            break;
        }
    if (prefix.isNull())
        return {folder, folder, folder};
    const auto in = [&prefix](const QString &below) { return QDir::cleanPath(prefix + QLatin1Char('/') + below); };
    return {in(programs), in(privateParts), in(QStringLiteral(QUORVEL_INSTALL_DATADIR))};
}

InstallFolders installFolders() { return installFoldersFor(executableFolder()); }

QString dataFolder() { return installFolders().data; }

QStringList dataSearchPath()
{
    const auto ours = [](const QString &base) { return QDir::cleanPath(base + QStringLiteral("/quorvel")); };
    QStringList folders{ours(userDataFolder())};
    const QString dirs = environmentVariable(QStringLiteral("XDG_DATA_DIRS")).value_or(QString());
    const QStringList bases = dirs.isEmpty() ? QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}
                                             : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &base : bases)
        if (QDir::isAbsolutePath(base))  // relative entries are invalid by the rules
            folders.append(ours(base));
    folders.append(dataFolder());
    return folders;
}

} // namespace quorvel::platform
