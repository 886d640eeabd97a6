// The user's base folders of the XDG base directory rules.
#pragma once

#include "platform/Status.h"

#include <QString>

namespace quorvel::platform {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
QString userConfigFolder();
// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state.
QString userStateFolder();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
QString userDataFolder();

// The name made absolute against the current folder by the system's rules: Qt's file
// classes take a name that starts with ':' for one of the program's resources.
QString absoluteFileName(const QString &name);

// Makes the folder and every missing one above it with mode 0700, as the XDG rules ask of
// folders made for the user's files; folders already there keep their mode.
Status<> makePrivateFolder(const QString &path);

} // namespace quorvel::platform
