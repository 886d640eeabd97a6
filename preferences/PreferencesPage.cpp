// The page base and the context of the process-wide objects.
#include "preferences/PreferencesPage.h"

#include "options/CalendarOptions.h"
#include "options/ProgramOptions.h"
#include "options/SyncOptions.h"
#include "options/TextElementOptions.h"
#include "settings/SettingsRoot.h"

namespace quorvel::preferences {

// The window options, dialogs, main menu and data folder keep their defaults here: the window's
// constructor sets the first two in its own copy. The pointers are borrowed, so users of the
// context must not delete them.
PreferencesContext ProcessWideContext()
{
    PreferencesContext c;
    c.trayClockLayout = &settings::TrayClockLayoutSchema();
    c.trayClockDefaults = &settings::TrayClockDefaults();
    c.trayClockPosition = &settings::TrayClockPosition();
    c.tooltip = &settings::TooltipSchema();
    c.copyToClipboard = &settings::CopyToClipboardSchema();
    c.calendar = &settings::CalendarSchema();
    c.deskClock = &settings::DeskClockSchema();
    c.sync = &settings::SyncEngineOptions();
    c.program = &settings::Program();
    return c;
}

// The context is copied, so the window must complete its own one before it creates the page.
PreferencesPage::PreferencesPage(PageId id, const PreferencesContext &context, QWidget *parent)
    : QWidget(parent), m_id(id), m_context(context)
{
}

PreferencesPage::~PreferencesPage() = default;

} // namespace quorvel::preferences
