// Ids of the texts that the start-up and the main window fetch themselves.
#pragma once

namespace quorvel::shell {

enum ShellText : int {
    kTextHookLibraryLoadError = 110,  // "Hook Library Load Error. Code = %d"
    kTextHookProcStartError = 111,    // "Hook Proc Start Error. Code = %d"
    kTextHookError = 23012,           // "Hook DLL Error!\nError code = %d"
    kTextAbout = 23013,               // "Quorvel %s ..."
    kTextNoDateTimeSettings = 23014,  // "The date and time settings could not be opened: %s"
    kTextCannotStart = 23015,         // "Quorvel cannot start: %s"
};

} // namespace quorvel::shell
