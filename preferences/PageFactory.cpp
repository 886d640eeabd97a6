// Which class fills each slot of the preferences window.
#include "preferences/PreferencesWindow.h"

#include "preferences/Frame_CalendarOptions.h"
#include "preferences/Frame_ProgramOptions.h"
#include "preferences/Frame_SyncOptions.h"

namespace quorvel::preferences {

PreferencesPage *CreatePreferencesPage(PageId id, const PreferencesContext &context, QWidget *parent)
{
    switch (id) {
    case PageId::TrayClock:
    case PageId::Tooltip:
    case PageId::CopyToClipboard:
    case PageId::DeskClock:
        break;
    case PageId::Calendar:
        return new TFrame_CalendarOptions(context, parent);
    case PageId::Sync:
        return new TFrame_SyncOptions(context, parent);
    case PageId::Program:
        return new TFrame_ProgramOptions(context, parent);
    }
    Q_UNUSED(context);
    Q_UNUSED(parent);
    return nullptr;
}

} // namespace quorvel::preferences
