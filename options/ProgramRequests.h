// What other processes ask of the running program: the command words of its command line
// and of `quorvelctl action` (how an argument is read, which action or request message it
// names), and the message that tells it the store was changed under it.
#pragma once

#include "options/MessageCodes.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel::actions {

// The window class that other processes find the running program by.
inline const QString kMainWindowClass = QStringLiteral("TQuorvelMainDlg");

// "EXIT" is quorvelctl's word for UM_EXIT; the program's command line has no such word.
inline constexpr const char *kExitWord = "EXIT";

// An argument as it is compared: ASCII letters upper-cased, then one leading '/' or '-'
// removed when the argument is longer than one character ("/" and "-" stay as they are).
QString NormalizeCommandArgument(const QString &argument);

// The action whose command word equals a normalised argument ("" is paNoAction).
std::optional<TProgramAction> CommandWordAction(const QString &normalized);

// The request message of an argument (normalised here): UM_ACTION + ordinal for the ten
// words, UM_CLICK, UM_DBLCLICK, and UM_EXIT for "EXIT"; nothing for any other word.
std::optional<quint32> CommandWordMessage(const QString &argument);

// Every word CommandWordMessage knows, in the order of the action table, then CLICK,
// DBLCLICK and EXIT.
QStringList CommandWords();

// Posted by `quorvelctl reg import` to the main window once the import is committed:
// wParam has bit i set when settings object i of settings::SettingsObjectTable() changed,
// so that the program reloads it and tells the tray clock and the engine, as after a save
// in the preferences.
inline constexpr quint32 UM_SETTINGSCHANGED = 0x0464;

} // namespace quorvel::actions
