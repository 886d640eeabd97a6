// The desktop's own date and time settings, started as a program with an argument vector
// (never through a shell), in place of the control panel's date and time applet.
#pragma once

#include "platform/Status.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel::platform {

// The program and arguments to start: the first found on $PATH of the date and time
// settings of GNOME, KDE Plasma, Xfce, Cinnamon, MATE and LXQt, with the one of the
// desktop that $XDG_CURRENT_DESKTOP names ahead; nothing when none is installed.
struct ProgramLine {
    QString program;  // absolute path
    QStringList arguments;
};
std::optional<ProgramLine> findDateTimeSettings();

// Starts it detached. The message names the programs looked for when none is installed,
// or why the one found did not start.
Status<> openDateTimeSettings();

} // namespace quorvel::platform
