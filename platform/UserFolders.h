// The user's base folders of the XDG base directory rules.
#pragma once

#include <QString>

namespace quorvel::platform {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
QString userConfigFolder();
// $XDG_STATE_HOME when it is an absolute path, else ~/.local/state.
QString userStateFolder();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
QString userDataFolder();

} // namespace quorvel::platform
