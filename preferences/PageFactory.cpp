// Which class fills each slot of the preferences window.
#include "preferences/PreferencesWindow.h"

namespace quorvel::preferences {

PreferencesPage *CreatePreferencesPage(PageId id, const PreferencesContext &context, QWidget *parent)
{
    switch (id) {
    case PageId::TrayClock:
    case PageId::Tooltip:
    case PageId::CopyToClipboard:
    case PageId::Calendar:
    case PageId::DeskClock:
    case PageId::Sync:
    case PageId::Program:
        break;
    }
    Q_UNUSED(context);
    Q_UNUSED(parent);
    return nullptr;
}

} // namespace quorvel::preferences
