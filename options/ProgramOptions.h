// Program-wide preferences: language, click actions, the nine system-wide hotkeys, the
// update check, auto-apply, the preferences window's placement, and the autorun entry.
#pragma once

#include "options/ProgramActions.h"
#include "options/ZintOptions.h"
#include "platform/Autorun.h"
#include "platform/GlobalHotkeys.h"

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
};

class TAdditionalProgramOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(bool AutoApplyChanges MEMBER AutoApplyChanges)
public:
    Q_INVOKABLE TAdditionalProgramOptions() = default;

    bool AutoApplyChanges = false;

protected:
    void SetDefaults() override { AutoApplyChanges = true; }
};

class TSysHotkeyOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(bool HotkeyEnabled MEMBER HotkeyEnabled)
    Q_PROPERTY(ushort Modifiers MEMBER Modifiers)
    Q_PROPERTY(ushort VirtualKeyCode MEMBER VirtualKeyCode)
public:
    Q_INVOKABLE TSysHotkeyOptions() = default;

    bool HotkeyEnabled = false;
    ushort Modifiers = 0;       // 1 Alt, 2 Ctrl, 4 Shift, 8 Win
    ushort VirtualKeyCode = 0;  // Windows virtual-key code
};

// Item n - 1 is the hotkey of action n (1 .. 9).
class TSysHotkeysOptions : public TZintOptionsList {
    Q_OBJECT
public:
    Q_INVOKABLE TSysHotkeysOptions() { SetItemClass(&TSysHotkeyOptions::staticMetaObject); }
    TSysHotkeyOptions *Hotkey(int Index) const { return ItemAs<TSysHotkeyOptions>(Index); }
};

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
    int LastTabNum = 1;
    bool ShowImagesInSideMenu = true;

    bool RememberWindowState() const { return m_RememberWindowState; }
    // Turning it off forgets the placement, so the window opens centred next time.
    void SetRememberWindowState(bool Value);

protected:
    void SetDefaults() override;

private:
    bool m_RememberWindowState = false;
};

class TProgramOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(QString LanguageFile MEMBER LanguageFile)
    Q_PROPERTY(quorvel::options::actions::TProgramAction SingleClickAction MEMBER SingleClickAction)
    Q_PROPERTY(quorvel::options::actions::TProgramAction DoubleClickAction MEMBER DoubleClickAction)
    Q_PROPERTY(TWebUpdateOptions *WebUpdateOptions MEMBER WebUpdateOptions)
    Q_PROPERTY(TAdditionalProgramOptions *AdditionalProgramOptions MEMBER AdditionalProgramOptions)
public:
    static constexpr int kHotkeyCount = 9;
    static constexpr int kTestHotkeyId = 99;
    static inline const QString kAutorunName = QStringLiteral("Quorvel");

    // A hotkey that could not be registered, and why.
    struct THotkeyFailure {
        TProgramAction Action;
        platform::HotkeyResult Result;
    };
    using THotkeyFailures = QList<THotkeyFailure>;
    // Runs the hotkey dialog on an item; true when the user changed it and confirmed.
    using THotkeyEditor = std::function<bool(TSysHotkeyOptions &Item)>;

    Q_INVOKABLE TProgramOptions();
    ~TProgramOptions() override;  // unregisters the hotkeys first

    QString LanguageFile;
    TProgramAction SingleClickAction = paShowCalendar;
    TProgramAction DoubleClickAction = paShowPreferencesDialog;
    TWebUpdateOptions *WebUpdateOptions = nullptr;
    TAdditionalProgramOptions *AdditionalProgramOptions = nullptr;

    TSysHotkeysOptions *SysHotkeys() const { return m_SysHotkeys.get(); }
    platform::HotkeyWindow HotkeyWindow() const { return m_HotkeyWindow; }

    static int HotkeyId(int Action) { return Action + 100; }

    // Unregisters every hotkey from the previous window, then registers the enabled ones
    // for Window (0: none). The failures name each enabled hotkey that is not active.
    THotkeyFailures SetHotkeyWindow(platform::HotkeyWindow Window);
    THotkeyFailures RegisterHotkeys();
    void UnregisterHotkeys();
    // Whether Hotkey's combination is free: false unless a window is set and it is
    // enabled. A combination this program holds for another action is not free, and
    // testing never disturbs that action's hotkey. *Reason says why it is not free.
    bool TestHotkey(const TSysHotkeyOptions &Hotkey, QString *Reason = nullptr);
    // Unregisters the action's hotkey, runs the hotkey editor on it, registers it again;
    // true when the editor changed it. Without an editor installed nothing is edited.
    bool EditHotkey(int Action);
    THotkeyEditor HotkeyEditor;
    // The hotkey service; the process's own unless a test or host gives another.
    void SetHotkeyService(platform::GlobalHotkeys *Service) { m_Service = Service; }

    // Autorun: the entry "Quorvel" that starts this installation's program with /startup.
    static bool IsAutorunEnabled();
    static platform::AutorunResult SetAutorun(bool Enabled);

    bool AssignProperties(const TZintOptions &Source) override;
    LoadResult LoadFromRegistry(HKEY RootKey, const QString &Key, bool Notify) override;
    [[nodiscard]] SaveResult SaveToRegistry(HKEY RootKey, const QString &Key) override;

protected:
    void SetDefaults() override;

private:
    platform::GlobalHotkeys &service();
    std::optional<THotkeyFailure> registerHotkey(int Action);
    void unregisterHotkey(int Action);
    static QString hotkeysKey(const QString &Key);

    std::unique_ptr<TSysHotkeysOptions> m_SysHotkeys;
    platform::HotkeyWindow m_HotkeyWindow = 0;
    platform::GlobalHotkeys *m_Service = nullptr;
};

} // namespace quorvel::options
