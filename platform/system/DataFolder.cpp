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

QString dataFolderFor(const QString &executableFolder)
{
    const QDir exeDir(executableFolder);
    if (exeDir.exists(QStringLiteral("Images")))
        return exeDir.absolutePath();
    const QString shared = QDir::cleanPath(exeDir.absoluteFilePath(QStringLiteral("../share/quorvel")));
    if (QFileInfo(shared).isDir())
        return shared;
    return exeDir.absolutePath();
}

QString dataFolder() { return dataFolderFor(executableFolder()); }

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
