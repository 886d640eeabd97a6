// The program actions: their fixed numbering in settings, messages and hotkey ids, and
// the words, menu items and texts that name them.
#pragma once

#include <QObject>

namespace quorvel::options {

namespace actions {
Q_NAMESPACE
// Ordinals are stored (click actions) and sent (request messages): never reorder.
enum TProgramAction : quint8 {
    paNoAction,
    paShowPreferencesDialog,
    paShowCalendar,
    paShowDesktopClock,
    paAdjustTimeUsingCP,
    paAdjustTimeUsingITS,
    paExecuteCopyToClipboard,
    paShowManualAdjustDialog,
    paCheckForUdates,
    paAbout,
};
Q_ENUM_NS(TProgramAction)
} // namespace actions

using actions::TProgramAction;
using enum actions::TProgramAction;

inline constexpr int kProgramActionCount = 10;
inline constexpr quint32 UM_ACTION = 0x041E;        // + ordinal: perform that action
inline constexpr quint32 UM_ACTION_CLICK = 0x0428;  // the configured single-click action
inline constexpr quint32 UM_ACTION_DBLCLICK = 0x0429;

struct TProgramActionInfo {
    TProgramAction action;
    const char *commandWord;  // on the command line; empty for paNoAction
    const char *menuItem;     // popup menu item's component name; empty when none
    quint32 requestMessage;
    int hotkeyId;             // 0: no hotkey
    int nameStringId;         // localised name
};

// The row of an action (ordinal 0..9).
const TProgramActionInfo &ProgramActionInfo(TProgramAction action);
// Command words in order: the ten action words (the first empty), then "CLICK", "DBLCLICK".
inline constexpr const char *kCommandWords[] = {"",           "CONFIG",          "SHOWCALENDAR",   "SHOWDESKCLOCK",
                                                "ADJUSTDATETIME", "SYNCDATETIME", "COPYTOCLIPBOARD", "SHOWSYNCDIALOG",
                                                "CHECKFORUPDATES", "ABOUT",       "CLICK",           "DBLCLICK"};

} // namespace quorvel::options
