// The program's data folder and the other folders of its installation: skins, language
// files and other files shipped with it, its programs and its private parts.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvel::platform {

// The folder of the running executable.
QString executableFolder();

// Where the parts of one installation are. In a build tree (its executables' folder holds
// "Images/") all three are that folder; in an installation below PREFIX they are PREFIX/bin,
// the private folder (PREFIX/lib/quorvel, or lib/<triplet>/quorvel) and PREFIX/share/quorvel,
// whichever of the first two the running executable sits in. An executable anywhere else finds everything beside itself.
struct InstallFolders {
    QString programs;  // quorvel, quorvel-tray, quorvelctl
    QString privateParts;  // quorvelctl-helper, libTrayClock.so
    QString data;  // Images/, *.lng
};

// The folders of the running executable's installation.
InstallFolders installFolders();

// The rule of installFolders() applied to a given executable folder.
InstallFolders installFoldersFor(const QString &executableFolder);

// installFolders().data.
QString dataFolder();

// Where data files named by a relative path are looked for, the user's own first:
// $XDG_DATA_HOME/quorvel, each $XDG_DATA_DIRS entry + "/quorvel" (by default
// /usr/local/share and /usr/share), then dataFolder().
QStringList dataSearchPath();

} // namespace quorvel::platform
