// Which class fills each slot of the preferences window.
#include "preferences/PreferencesWindow.h"

#include "options/TextElementOptions.h"
#include "preferences/Frame_CalendarOptions.h"
#include "preferences/Frame_ProgramOptions.h"
#include "preferences/Frame_SyncOptions.h"
#include "preferences/TextElementPage.h"
#include "preferences/TrayClockLayoutPage.h"

namespace quorvel::preferences {

// Makes a new page on each call; a non-null parent owns it. Three ids share TFrame_TextElement, so
// that class is handed its id and the element to edit, while the other pages find their options
// through the context.
PreferencesPage *CreatePreferencesPage(PageId id, const PreferencesContext &context, QWidget *parent)
{
    switch (id) {
    case PageId::TrayClock:
        return new TFrame_TrayClockLayout(context, parent);
    case PageId::Tooltip:
        return new TFrame_TextElement(id, context, context.tooltip, parent);
    case PageId::CopyToClipboard:
        return new TFrame_TextElement(id, context, context.copyToClipboard, parent);
    case PageId::DeskClock:
        return new TFrame_TextElement(id, context, context.deskClock, parent);
    case PageId::Calendar:
        return new TFrame_CalendarOptions(context, parent);
    case PageId::Sync:
        return new TFrame_SyncOptions(context, parent);
    case PageId::Program:
        return new TFrame_ProgramOptions(context, parent);
    }
    // Reached only by a value without a case above. A new PageId needs its own case, or its slot
    // gets a null page.
    return nullptr;
}

} // namespace quorvel::preferences
