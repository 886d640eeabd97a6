// The program actions and their numbering, shared by the options (click actions, hotkey
// list), the command line, the tray menu and the messages between processes.
#pragma once

#include <QObject>

#include <array>

namespace quorvel::actions {
Q_NAMESPACE

// The ordinal is stored in the registry, added to message and hotkey numbers: never reorder.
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

inline constexpr int kProgramActionCount = 10;

// Messages between processes (posted, wParam and lParam 0).
inline constexpr quint32 UM_EXIT = 0x0462;
inline constexpr quint32 UM_ACTIVATE = 0x0463;
inline constexpr quint32 UM_ACTION = 0x041E;  // + ordinal; UM_ACTION itself does nothing
inline constexpr quint32 UM_CLICK = 0x0428;
inline constexpr quint32 UM_DBLCLICK = 0x0429;
// Pops the program's menu up where the pointer is: a panel's right click, which knows no
// screen position of ours to send.
inline constexpr quint32 UM_MENUATPOINTER = 0x0465;

struct TProgramActionInfo {
    TProgramAction action;
    const char *commandWord;  // "" for paNoAction
    const char *menuItem;     // object name of the tray menu item; nullptr when none
    int nameStringId;         // localisation id of the action's name
    const char *defaultName;  // its built-in text
};

inline constexpr std::array<TProgramActionInfo, kProgramActionCount> kProgramActions = {{
    {paNoAction, "", nullptr, 21016, "Do Nothing"},
    {paShowPreferencesDialog, "CONFIG", "miShowPreferencesDialog", 21017, "Show Preferences Dialog"},
    {paShowCalendar, "SHOWCALENDAR", "miShowCalendar", 21018, "Show Calendar"},
    {paShowDesktopClock, "SHOWDESKCLOCK", "miShowDesktopClock", 21019, "Show Desktop Clock"},
    {paAdjustTimeUsingCP, "ADJUSTDATETIME", "miAdjustDateTimeUsingCP", 21020, "Adjust Date/Time Using Control Panel"},
    {paAdjustTimeUsingITS, "SYNCDATETIME", "miAdjustDateTimeUsingITS1", 21021, "Adjust Date/Time Using Internet Time Servers"},
    {paExecuteCopyToClipboard, "COPYTOCLIPBOARD", "miExecuteCTCFunction", 21022, "Execute Copy-to-clipboard Function"},
    {paShowManualAdjustDialog, "SHOWSYNCDIALOG", "miAdjustDateTimeUsingITS2", 21023, "Show Manual Date/Time Adjust Dialog"},
    {paCheckForUdates, "CHECKFORUPDATES", "miCheckForUpdates", 21024, "Check for Updates"},
    {paAbout, "ABOUT", "miAbout", 21025, "About ..."},
}};

// The two command words beside the table, with their request messages UM_CLICK, UM_DBLCLICK.
inline constexpr const char *kClickWord = "CLICK";
inline constexpr const char *kDoubleClickWord = "DBLCLICK";

constexpr quint32 actionMessage(TProgramAction a) { return UM_ACTION + a; }
// The hotkey id of an action; paNoAction has no hotkey (0).
constexpr int HotkeyId(TProgramAction a) { return a == paNoAction ? 0 : 100 + int(a); }

} // namespace quorvel::actions

namespace quorvel {
using actions::TProgramAction;
} // namespace quorvel
