// Program-wide preferences: language, click actions, update check, auto-apply, the nine
// system-wide hotkeys and their registration, the preferences window's own placement,
// and the autorun entry.
#pragma once

#include "options/MessageCodes.h"
#include "options/ZintOptions.h"
#include "platform/system/Autorun.h"
#include "platform/input/GlobalHotkeys.h"

#include <QList>
#include <functional>

namespace quorvel::options {

class TWebUpdateOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(bool CheckForUpdatesAtStartup MEMBER CheckForUpdatesAtStartup)
    Q_PROPERTY(bool UseHTTPProxy MEMBER UseHTTPProxy)
    Q_PROPERTY(QString HTTPProxyServer MEMBER HTTPProxyServer)
    Q_PROPERTY(int HTTPProxyPort MEMBER HTTPProxyPort)
public:
    Q_INVOKABLE TWebUpdateOptions() = default;
    bool CheckForUpdatesAtStartup = false;
    bool UseHTTPProxy = false;
    QString HTTPProxyServer;
    int HTTPProxyPort = 0;

protected:
    void SetDefaults() override;
};

class TAdditionalProgramOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(bool AutoApplyChanges MEMBER AutoApplyChanges)
    Q_PROPERTY(TFloatingClock FloatingClock MEMBER FloatingClock)
public:
    // Where the floating clock (quorvel-tray's window) shows: automatic hides it while a
    // panel shows our clock.
    enum TFloatingClock : int { fcAutomatic, fcAlways, fcNever };
    Q_ENUM(TFloatingClock)

    Q_INVOKABLE TAdditionalProgramOptions() = default;
    bool AutoApplyChanges = true;
    TFloatingClock FloatingClock = fcAutomatic;

protected:
    void SetDefaults() override;
};

// One hotkey: the modifier bits (1 Alt, 2 Ctrl, 4 Shift, 8 Win) and a Windows virtual-key code.
class TSysHotkeyOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(bool HotkeyEnabled MEMBER HotkeyEnabled)
    Q_PROPERTY(ushort Modifiers MEMBER Modifiers)
    Q_PROPERTY(ushort VirtualKeyCode MEMBER VirtualKeyCode)
public:
    Q_INVOKABLE TSysHotkeyOptions() = default;
    bool HotkeyEnabled = false;
    ushort Modifiers = 0;
    ushort VirtualKeyCode = 0;

protected:
    void SetDefaults() override;
};

// Item n - 1 holds the hotkey of action n (paShowPreferencesDialog .. paAbout).
class TSysHotkeysOptions : public TZintOptionsList {
    Q_OBJECT
public:
    Q_INVOKABLE TSysHotkeysOptions() { SetItemClass(&TSysHotkeyOptions::staticMetaObject); }
    static constexpr int kHotkeyCount = 9;
    // The hotkey of an action; nullptr for paNoAction or an item the list lacks.
    TSysHotkeyOptions *Hotkey(TProgramAction action) const;
};

// Stored under "Program"; the hotkeys in its subkey "SysHotkeys".
class TProgramOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(QString LanguageFile MEMBER LanguageFile)
    Q_PROPERTY(quorvel::actions::TProgramAction SingleClickAction MEMBER SingleClickAction)
    Q_PROPERTY(quorvel::actions::TProgramAction DoubleClickAction MEMBER DoubleClickAction)
    Q_PROPERTY(quorvel::options::TWebUpdateOptions *WebUpdateOptions MEMBER WebUpdateOptions)
    Q_PROPERTY(quorvel::options::TAdditionalProgramOptions *AdditionalProgramOptions MEMBER AdditionalProgramOptions)
public:
    static constexpr int kTestHotkeyId = 99;
    static inline const QString kAutorunName = QStringLiteral("Quorvel");

    // An enabled hotkey that could not be registered, and why.
    struct HotkeyFailure {
        TProgramAction action;
        platform::HotkeyResult result;
    };
    using HotkeyFailures = QList<HotkeyFailure>;
    // Runs the hotkey dialog on an item; true when the user changed it and confirmed.
    using HotkeyEditor = std::function<bool(TSysHotkeyOptions &item)>;

    Q_INVOKABLE TProgramOptions();
    ~TProgramOptions() override;  // unregisters the hotkeys first

    QString LanguageFile;
    TProgramAction SingleClickAction = actions::paShowCalendar;
    TProgramAction DoubleClickAction = actions::paShowPreferencesDialog;
    TWebUpdateOptions *WebUpdateOptions = nullptr;
    TAdditionalProgramOptions *AdditionalProgramOptions = nullptr;

    // Not published: saved in "SysHotkeys" by the overrides below.
    TSysHotkeysOptions *SysHotkeys() const { return m_sysHotkeys.get(); }

    // Hotkeys. The window they are registered for (0: none, nothing registered).
    platform::HotkeyWindow hotkeyWindow() const { return m_hotkeyWindow; }
    static int HotkeyId(TProgramAction action) { return actions::HotkeyId(action); }
    // Unregisters every hotkey from the previous window, then registers the enabled ones
    // for Window. Busy combinations stay inactive; the failures say which and why (also
    // when this session has no system-wide hotkeys at all).
    HotkeyFailures SetHotkeyWindow(platform::HotkeyWindow window);
    HotkeyFailures registerHotkeys();
    void unregisterHotkeys();
    // Whether the combination is free: false unless a window is set and Hotkey is enabled.
    // A combination this program holds for another action is not free, and testing never
    // disturbs that action's hotkey. *Reason says why it is not free.
    bool TestHotkey(const TSysHotkeyOptions &hotkey, QString *reason = nullptr);
    // Unregisters the action's hotkey, runs hotkeyEditor on it and registers it again;
    // true when the editor changed it. With no editor installed nothing is edited.
    bool EditHotkey(TProgramAction action);
    HotkeyEditor hotkeyEditor;
    // The hotkey service: the process's own unless a host or test gives another.
    void setHotkeyService(platform::GlobalHotkeys *service) { m_service = service; }

    // Autorun: the entry "Quorvel" that starts this folder's program with "/startup".
    // Takes effect at once, without a save; a failure is reported, never shown as on.
    static bool IsAutorunEnabled();
    static platform::AutorunResult SetAutorun(bool enabled);

    bool AssignProperties(const TZintOptions &source) override;
    LoadResult LoadFromRegistry(HKEY rootKey, const QString &key, bool notify) override;
    [[nodiscard]] SaveResult SaveToRegistry(HKEY rootKey, const QString &key) override;

protected:
    void SetDefaults() override;

private:
    platform::GlobalHotkeys &service();
    std::optional<HotkeyFailure> registerHotkey(TProgramAction action);
    void unregisterHotkey(TProgramAction action);

    std::unique_ptr<TSysHotkeysOptions> m_sysHotkeys;
    platform::HotkeyWindow m_hotkeyWindow = 0;
    platform::GlobalHotkeys *m_service = nullptr;
};

// The preferences window's placement; stored under "PreferencesWindow".
class TPreferencesWindowOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(int LastX MEMBER LastX)
    Q_PROPERTY(int LastY MEMBER LastY)
    Q_PROPERTY(int LastW MEMBER LastW)
    Q_PROPERTY(int LastH MEMBER LastH)
    Q_PROPERTY(int LastTabNum MEMBER LastTabNum)
    Q_PROPERTY(bool RememberWindowState READ RememberWindowState WRITE SetRememberWindowState)
    Q_PROPERTY(bool ShowImagesInSideMenu MEMBER ShowImagesInSideMenu)
public:
    static constexpr int kNoPlacement = 2147483647;

    Q_INVOKABLE TPreferencesWindowOptions() = default;
    int LastX = kNoPlacement, LastY = kNoPlacement, LastW = kNoPlacement, LastH = kNoPlacement;
    int LastTabNum = 1;  // pages counted from 1
    bool ShowImagesInSideMenu = true;

    bool RememberWindowState() const { return m_rememberWindowState; }
    // false also forgets the placement (the five values above); no notification.
    void SetRememberWindowState(bool remember);

protected:
    void SetDefaults() override;

private:
    void resetPlacement();
    bool m_rememberWindowState = false;
};

} // namespace quorvel::options
