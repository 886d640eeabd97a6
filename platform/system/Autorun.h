// Autorun entries: the values of the Run key stand as XDG autostart entries, value
// NAME as $XDG_CONFIG_HOME/autostart/NAME.desktop.
#pragma once

#include "platform/Status.h"

#include <QString>
#include <QStringList>

namespace quorvel::platform {

// The message says why it failed, naming the file.
using AutorunResult = Status<>;

QString autostartFolder();
QString autorunEntryFile(const QString &name);
bool autorunEntryExists(const QString &name);

// The program this installation starts at log-in: "quorvel" in the programs' folder of the
// running executable's installation (installFolders()), so that the helper in the private
// folder names the same program, and a copy started from elsewhere names its own folder.
QString autorunProgram();

// An Exec value by the Desktop Entry rules: the program in double quotes, an argument
// quoted only when it holds a reserved character; inside quotes '"', '`', '$' and '\'
// are escaped, '%' is doubled everywhere, and the value's own escapes come on top.
QString desktopExecValue(const QString &program, const QStringList &arguments);

// Writes the entry (creating the folder when missing), atomically.
AutorunResult writeAutorunEntry(const QString &name, const QString &program, const QStringList &arguments);
// Removes the entry; an entry that is not there is no failure.
AutorunResult removeAutorunEntry(const QString &name);

} // namespace quorvel::platform
