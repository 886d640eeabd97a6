// The program's data folder: skins, language files and other files shipped beside it.
#pragma once

#include <QString>

namespace quorvel::platform {

// The folder of the running executable.
QString executableFolder();

// The executable's folder when it holds "Images/" (a build tree), else "../share/quorvel"
// beside it when that exists (an installed program), else the executable's folder.
QString dataFolder();

// The rule of dataFolder() applied to a given executable folder.
QString dataFolderFor(const QString &executableFolder);

} // namespace quorvel::platform
