// The on-demand windows of the program: the shell's, and the preferences window above it,
// whose saved pages reach the main window as its applies do.
#pragma once

#include "preferences/ApplyNotifications.h"
#include "shell/ProgramWindows.h"

#include <memory>

namespace quorvel::preferences {
class PreferencesHost;
}

namespace quorvel::app {

class AppWindows : public shell::ProgramWindows, public preferences::ApplyNotifications {
public:
    AppWindows();
    ~AppWindows() override;

    // The preferences are made for the attached main window (its popup menu among them).
    void attach(shell::TQuorvelMainDlg *mainWindow) override;
    void showPreferences() override;
    void trayClockDefaultsChanged() override;

    void optionsSaved(preferences::PageId page) override;

    preferences::PreferencesHost *preferencesHost() const { return m_preferences.get(); }

protected:
    void freePreferences() override;

private:
    std::unique_ptr<preferences::PreferencesHost> m_preferences;
};

} // namespace quorvel::app
