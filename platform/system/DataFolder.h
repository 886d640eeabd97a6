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

// Where data files named by a relative path are looked for, the user's own first:
// $XDG_DATA_HOME/quorvel, each $XDG_DATA_DIRS entry + "/quorvel" (by default
// /usr/local/share and /usr/share), then dataFolder().
QStringList dataSearchPath();

} // namespace quorvel::platform
