#include "shell/OnDemandWindows.h"

#include "shell/LogCategory.h"

namespace quorvel::shell {

namespace {

void notBuilt(const char *what)
{
    qCInfo(lcShell, "%s: this program was built without it, so nothing opens", what);
}

} // namespace

OnDemandWindows::~OnDemandWindows() = default;

void OnDemandWindows::attach(TQuorvelMainDlg *) {}

void OnDemandWindows::showPreferences() { notBuilt("the preferences window"); }
void OnDemandWindows::showCalendar() { notBuilt("the calendar window"); }
void OnDemandWindows::showDeskClock() { notBuilt("the desktop clock window"); }
void OnDemandWindows::showManualAdjust() { notBuilt("the manual adjust dialog"); }
void OnDemandWindows::checkForUpdates(bool silent) { notBuilt(silent ? "the silent update check" : "the update check"); }
bool OnDemandWindows::busy() const { return false; }
// Nothing shows these, so nobody needs telling.
void OnDemandWindows::trayClockDefaultsChanged() {}
void OnDemandWindows::calendarApplied() {}
void OnDemandWindows::deskClockApplied() {}
void OnDemandWindows::freeAll() {}

} // namespace quorvel::shell
