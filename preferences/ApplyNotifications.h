// What the program does after a page saved its object: the preferences window calls it with
// the page whose object was saved, and the program (above the shell, which cannot link this
// library) implements it: the tray clock told with 0x0415 (layout, tooltip) or 0x0418
// (program options), the calendar and desktop clock windows refreshed, the synchronisation
// engine handed the new options and its triggers re-armed. Nothing for copy-to-clipboard.
#pragma once

#include "preferences/PreferencesPage.h"

namespace quorvel::preferences {

class ApplyNotifications {
public:
    virtual ~ApplyNotifications() = default;
    // The page's process-wide object now holds the applied values and the save succeeded.
    // Never called for a failed save.
    virtual void optionsSaved(PageId page) = 0;
};

} // namespace quorvel::preferences
