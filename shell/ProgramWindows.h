// The on-demand windows of the libraries below the shell: the calendar, the desktop clock,
// the manual adjust dialog with the synchronisation engine, the update check and the
// hotkey editor of the program options. The preferences sit above the shell; the program
// adds them in a subclass.
#pragma once

#include "shell/OnDemandWindows.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace quorvel::dialogs {
class TForm_ManualAdjust;
class TWebUpdate;
} // namespace quorvel::dialogs

namespace quorvel::shell {

class ProgramWindows : public OnDemandWindows {
public:
    ProgramWindows();
    ~ProgramWindows() override;

    // Installs the hotkey editor on the program options while a main window is attached.
    void attach(TQuorvelMainDlg *mainWindow) override;

    void showCalendar() override;
    void showDeskClock() override;
    void showManualAdjust() override;
    void checkForUpdates(bool silent) override;
    bool busy() const override;

    void calendarApplied() override;
    void deskClockApplied() override;

    void freeAll() override;

    // The one update check of the program (made on first use).
    dialogs::TWebUpdate &webUpdate();

protected:
    TQuorvelMainDlg *mainWindow() const { return m_main; }
    // Freed between the desktop clock and the manual adjust dialog.
    virtual void freePreferences();

private:
    TQuorvelMainDlg *m_main = nullptr;
    QPointer<dialogs::TForm_ManualAdjust> m_manualAdjust;
    std::unique_ptr<dialogs::TWebUpdate> m_webUpdate;
};

} // namespace quorvel::shell
