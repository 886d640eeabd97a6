/*
 * Finds the folders that data files are read from, starting at the running executable's real path.
 * That path decides the shipped data folder, which goes last in the search list, behind the user's
 * and the system's folders, so their files win. Nothing is remembered between calls: each one
 * looks at the disk again.
 */
#include "platform/DataFolder.h"

#include "platform/UserFolders.h"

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
    QStringList path;
    for (const QString &base : QStringList{userDataFolder()} + systemDataFolders())
        path << QDir::cleanPath(base + QStringLiteral("/quorvel"));
    path << QDir::cleanPath(dataFolder());
    // The first of two equal entries stays, so a shared folder that is also the shipped one keeps
    // its earlier place.
    path.removeDuplicates();
    return path;
}

} // namespace quorvel::platform
