// The messages between the hook library and the program's main window, and the codes the
// library reports with UM_HOOKERROR.
#pragma once

#include "trayclock/HookManager.h"

#include <QtGlobal>

namespace quorvel::trayclock::hooklib {

// From the library to the main window.
inline constexpr quint32 UM_HOOKERROR = 0x040B;        // wParam: a HookError
inline constexpr quint32 UM_POPUPMENU = 0x040C;        // wParam, lParam: screen x, y
inline constexpr quint32 UM_DEFAULTSCHANGED = 0x040D;  // "TrayClock\Defaults" written
inline constexpr quint32 UM_POSITIONCHANGED = 0x040E;  // "TrayClock\Position" written
inline constexpr quint32 UM_MENUCHOSEN = 0x040F;       // wParam: the chosen item's ordinal in the
                                                       // program's menu (ProgramMenu.h)
// From the program to the library (to the clock window).
inline constexpr quint32 UM_LAYOUTCHANGED = 0x0415;    // layout or tooltip settings saved
inline constexpr quint32 UM_PROGRAMCHANGED = 0x0418;   // program options saved
// wParam 0: hide the clock window (a panel shows our clock), 1: show it again.
inline constexpr quint32 UM_FLOATINGCLOCK = 0x0419;

// What UM_HOOKERROR's wParam says went wrong. Each is reported once per load of the
// settings, and none stops the host: the library goes on with what it has.
enum class HookError : quint32 {
    SharedRecord = 1,   // "QuorvelMMF" is missing, of another size or with another marker:
                        // nothing is painted (posted only when the main window is known)
    ClockWindow = 2,    // no widget of this process shows the clock window of the record
    SettingsRead = 3,   // a stored schema or the program options could not be read whole;
                        // what could not be read keeps its defaults
    SettingsWrite = 4,  // "TrayClock\Defaults" or "TrayClock\Position" could not be written
    Picture = 5,        // a background picture could not be decoded: it is not painted
    ClockText = 6,      // a clock or tooltip text could not be made (the processor figures
                        // could not be read): the error's message is shown in its place
    TooLarge = 7,       // the layout needs more room than the screen: it is clipped to it
    Paint = 8,          // painting failed: the plain clock is shown until the next reload
};

} // namespace quorvel::trayclock::hooklib
