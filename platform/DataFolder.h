// The program's data folder: skins, language files and other files shipped beside it.
#pragma once

#include <QString>
#include <QStringList>

namespace quorvel::platform {

// The folder of the running executable.
QString executableFolder();

// The executable's folder when it holds "Images/" (a build tree), else "../share/quorvel"
// beside it when that exists (an installed program), else the executable's folder.
QString dataFolder();

// The rule of dataFolder() applied to a given executable folder.
QString dataFolderFor(const QString &executableFolder);

// The folders where data files (language files, skins) are looked for, the first that
// has a file winning: the user's own ($XDG_DATA_HOME/quorvel, else
// ~/.local/share/quorvel), each $XDG_DATA_DIRS entry + "/quorvel" (else
// /usr/local/share/quorvel, /usr/share/quorvel), then dataFolder(). Each folder once,
// whether it exists or not.
QStringList dataSearchPath();

} // namespace quorvel::platform
