#include "shell/ProgramWindows.h"

#include "calendar/CalendarWindow.h"
#include "deskclock/DesktopClockWindow.h"
#include "dialogs/HotkeyOptionsDialog.h"
#include "dialogs/ManualAdjustDialog.h"
#include "dialogs/WebUpdate.h"
#include "options/ProgramOptions.h"
#include "settings/SettingsRoot.h"
#include "shell/LogCategory.h"
#include "shell/QuorvelMainDlg.h"
#include "strings/ActiveParts.h"

namespace quorvel::shell {

ProgramWindows::ProgramWindows() = default;

ProgramWindows::~ProgramWindows() = default;

void ProgramWindows::attach(TQuorvelMainDlg *mainWindow)
{
    m_main = mainWindow;
    if (!settings::SettingsInitialized())
        return;
    if (mainWindow)
        dialogs::installHotkeyEditor(settings::Program());
    else
        settings::Program().hotkeyEditor = {};
}

void ProgramWindows::showCalendar() { calendar::ShowCalendar(); }

void ProgramWindows::showDeskClock()
{
    const QString problem = deskclock::ShowDeskClock();
    if (!problem.isEmpty() && m_main)
        m_main->ShowMessage(TQuorvelMainDlg::MessageKind::Skin, problem);
}

void ProgramWindows::showManualAdjust() { dialogs::ShowManualAdjustDialog(m_manualAdjust, settings::SyncEngine()); }

dialogs::TWebUpdate &ProgramWindows::webUpdate()
{
    if (!m_webUpdate) {
        m_webUpdate = std::make_unique<dialogs::TWebUpdate>();
        // A loader-mode process that waited for the check may end now.
        QObject::connect(m_webUpdate.get(), &dialogs::TWebUpdate::done, m_webUpdate.get(),
                         [] { strings::CloseIfIdle(); }, Qt::QueuedConnection);
    }
    return *m_webUpdate;
}

void ProgramWindows::checkForUpdates(bool silent)
{
    if (!webUpdate().CheckForUpdates(*settings::Program().WebUpdateOptions, !silent))
        qCInfo(lcShell, "an update check is under way already: no second one starts");
}

bool ProgramWindows::busy() const { return m_webUpdate && m_webUpdate->Busy(); }

void ProgramWindows::calendarApplied() { calendar::ApplyCalendarOptions(); }

void ProgramWindows::deskClockApplied() { deskclock::ApplyDeskClockOptions(); }

void ProgramWindows::freePreferences() {}

void ProgramWindows::freeAll()
{
    calendar::CloseCalendar();
    deskclock::CloseDeskClock();
    freePreferences();
    delete m_manualAdjust.data();
}

} // namespace quorvel::shell
