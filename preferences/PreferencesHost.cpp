// The one preferences window of the program.
#include "preferences/PreferencesHost.h"

#include "preferences/PreferencesWindow.h"

namespace quorvel::preferences {

PreferencesHost::PreferencesHost(PreferencesContext context, ApplyNotifications *notifications)
    : m_context(context), m_notifications(notifications)
{
}

PreferencesHost::~PreferencesHost() { ClosePreferences(); }

void PreferencesHost::ShowPreferences()
{
    if (m_window)
        return;
    m_window = new TForm_Preferences(m_context, m_notifications);
    m_window->show();
}

void PreferencesHost::RefreshLayoutDefaults()
{
    if (m_window)
        m_window->RefreshLayoutDefaults();
}

void PreferencesHost::ClosePreferences()
{
    if (!m_window)
        return;
    // Closed first so that the placement is remembered, then freed at once rather than by
    // deleteLater: the program may be on its way out of the event loop.
    m_window->close();
    delete m_window.data();
}

} // namespace quorvel::preferences
