/*
 * Keeps the preferences host in step with the attached main window and carries each saved page
 * back to that window as the matching applied options. attach has to run with a window first:
 * until then there is no host, and the calls that show, refresh or close the preferences do
 * nothing. The host is handed this object for its notifications, so a save comes back through
 * optionsSaved.
 */
#include "app/AppWindows.h"

#include "preferences/PreferencesHost.h"
#include "preferences/PreferencesWindow.h"  // PreferencesHost::window() needs the whole type
#include "shell/QuorvelMainDlg.h"

namespace quorvel::app {

namespace {

using preferences::PageId;
using shell::AppliedOptions;

// What each page saved, as the main window's applies name it.
AppliedOptions appliedBy(PageId page)
{
    // No default case, so a compiler that checks enum switches can point out a new page left
    // without a mapping.
    switch (page) {
    case PageId::TrayClock: return AppliedOptions::TrayClockLayout;
    case PageId::Tooltip: return AppliedOptions::Tooltip;
    case PageId::CopyToClipboard: return AppliedOptions::CopyToClipboard;
    case PageId::Calendar: return AppliedOptions::Calendar;
    case PageId::DeskClock: return AppliedOptions::DeskClock;
    case PageId::Sync: return AppliedOptions::Sync;
    case PageId::Program: return AppliedOptions::Program;
    }
    Q_UNREACHABLE();
}

} // namespace

AppWindows::AppWindows() = default;

// Defined here because the unique_ptr needs the whole PreferencesHost to delete it, and the header
// only declares that type.
AppWindows::~AppWindows() = default;

void AppWindows::attach(shell::TQuorvelMainDlg *mainWindow)
{
    // The old host goes first: its window may still report to the old main window.
    m_preferences.reset();
    ProgramWindows::attach(mainWindow);
    if (!mainWindow)
        return;
    preferences::PreferencesContext context = preferences::ProcessWideContext();
    context.mainMenu = mainWindow->PopupMenu1;
    m_preferences = std::make_unique<preferences::PreferencesHost>(context, this);
}

void AppWindows::showPreferences()
{
    if (m_preferences)
        m_preferences->ShowPreferences();
}

void AppWindows::trayClockDefaultsChanged()
{
    if (m_preferences)
        m_preferences->RefreshLayoutDefaults();
}

void AppWindows::freePreferences()
{
    if (m_preferences)
        m_preferences->ClosePreferences();
}

void AppWindows::optionsSaved(PageId page)
{
    // With no main window attached the notification is dropped.
    if (shell::TQuorvelMainDlg *main = mainWindow())
        main->OptionsSaved(appliedBy(page));
}

} // namespace quorvel::app
