// The desktop clock window's own state, stored under "DeskClockWindow": where it was left,
// whether it stays on top and whether it closes when it loses activation.
#pragma once

#include "options/SettingsKeys.h"
#include "options/ZintOptions.h"

namespace quorvel::deskclock {

// Below HKEY_CURRENT_USER.
inline const QString kDeskClockWindowKey = options::SettingsKey(QStringLiteral("DeskClockWindow"));

class TDeskClockWindowOptions : public options::TZintOptions {
    Q_OBJECT
    Q_PROPERTY(int LastX MEMBER LastX)
    Q_PROPERTY(int LastY MEMBER LastY)
    Q_PROPERTY(bool StayOnTop MEMBER StayOnTop)
    Q_PROPERTY(bool RememberWindowPosition READ RememberWindowPosition WRITE SetRememberWindowPosition)
    Q_PROPERTY(bool CloseWhenNotActive MEMBER CloseWhenNotActive)
    Q_PROPERTY(bool ColorsFromTheme MEMBER ColorsFromTheme)
public:
    static constexpr int kNoPosition = 2147483647;

    Q_INVOKABLE TDeskClockWindowOptions() = default;

    int LastX = kNoPosition;
    int LastY = kNoPosition;
    bool StayOnTop = false;
    bool CloseWhenNotActive = false;
    // The caption and background colours come from the desktop theme, readable on each
    // other; on for a new store, off where an earlier build stored the window's state.
    bool ColorsFromTheme = true;

    bool RememberWindowPosition() const { return m_rememberWindowPosition; }
    // Storing false forgets the position (loading writes through here too).
    void SetRememberWindowPosition(bool value);

    void SetDefaults() override;
    options::LoadResult LoadFromRegistry(options::HKEY rootKey, const QString &key, bool notify) override;

private:
    bool m_rememberWindowPosition = false;
};

} // namespace quorvel::deskclock
