// At most one preferences window: the main window shows, refreshes and closes it through
// this object (which the program owns, so that no process-wide pointer is needed).
#pragma once

#include "preferences/PreferencesPage.h"

#include <QPointer>

namespace quorvel::preferences {

class ApplyNotifications;
class TForm_Preferences;

class PreferencesHost {
public:
    PreferencesHost(PreferencesContext context, ApplyNotifications *notifications);
    ~PreferencesHost();  // closes the window

    // Creates and shows the window unless one exists; an existing one is not touched.
    void ShowPreferences();
    // Hands the reloaded tray clock defaults to the layout page of an open window.
    void RefreshLayoutDefaults();
    // Frees the window if it exists.
    void ClosePreferences();
    TForm_Preferences *window() const { return m_window; }

private:
    PreferencesContext m_context;
    ApplyNotifications *m_notifications;
    QPointer<TForm_Preferences> m_window;
};

} // namespace quorvel::preferences
