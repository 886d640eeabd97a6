/*
 * Resets, loads and edits the desktop clock window's stored state, dropping the saved position as
 * soon as it is no longer to be remembered.
 */
#include "deskclock/DeskClockWindowOptions.h"

namespace quorvel::deskclock {

void TDeskClockWindowOptions::SetRememberWindowPosition(bool value)
{
    m_rememberWindowPosition = value;
    // Turning the option on again later does not bring the old position back.
    if (!value)
        LastX = LastY = kNoPosition;
}

void TDeskClockWindowOptions::SetDefaults()
{
    LastX = kNoPosition;
    LastY = kNoPosition;
    StayOnTop = true;
    SetRememberWindowPosition(false);
    CloseWhenNotActive = false;
    ColorsFromTheme = true;
}

options::LoadResult TDeskClockWindowOptions::LoadFromRegistry(options::HKEY rootKey, const QString &key, bool notify)
{
    return options::LoadWithEarlierValue(*this, rootKey, key, notify, "ColorsFromTheme", false);
}

} // namespace quorvel::deskclock
