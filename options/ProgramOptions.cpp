#include "options/ProgramOptions.h"

#include "options/LogCategory.h"

namespace quorvel::options {

using platform::Registry;

namespace {

// Registrations made again after a load, a copy or an edit have no caller to report to.
void traceHotkeyFailures(const TProgramOptions::HotkeyFailures &failures)
{
    for (const TProgramOptions::HotkeyFailure &f : failures)
        qCInfo(lcOptions).noquote()
            << QStringLiteral("hotkey of action %1 not registered: %2").arg(int(f.action)).arg(f.result.message);
}

} // namespace

void TWebUpdateOptions::SetDefaults()
{
    CheckForUpdatesAtStartup = false;
    UseHTTPProxy = false;
    HTTPProxyServer.clear();
    HTTPProxyPort = 0;
}

void TAdditionalProgramOptions::SetDefaults()
{
    AutoApplyChanges = true;
    FloatingClock = fcAutomatic;
}

void TSysHotkeyOptions::SetDefaults()
{
    HotkeyEnabled = false;
    Modifiers = 0;
    VirtualKeyCode = 0;
}

TSysHotkeyOptions *TSysHotkeysOptions::Hotkey(TProgramAction action) const
{
    return action == actions::paNoAction ? nullptr : ItemAs<TSysHotkeyOptions>(int(action) - 1);
}

TProgramOptions::TProgramOptions() : m_sysHotkeys(Create<TSysHotkeysOptions>()) {}

TProgramOptions::~TProgramOptions() { unregisterHotkeys(); }

void TProgramOptions::SetDefaults()
{
    // A reset also clears the hotkeys, keeping one item per action.
    unregisterHotkeys();
    m_sysHotkeys->Clear();
    for (int i = 0; i < TSysHotkeysOptions::kHotkeyCount; ++i)
        m_sysHotkeys->Add(Create<TSysHotkeyOptions>());
    LanguageFile.clear();
    SingleClickAction = actions::paShowCalendar;
    DoubleClickAction = actions::paShowPreferencesDialog;
}

bool TProgramOptions::AssignProperties(const TZintOptions &Source)
{
    if (!TZintOptions::AssignProperties(Source))
        return false;
    // Registrations follow the copied hotkeys, so no old combination stays grabbed.
    unregisterHotkeys();
    m_sysHotkeys->CopyFrom(*static_cast<const TProgramOptions &>(Source).m_sysHotkeys);
    traceHotkeyFailures(registerHotkeys());
    return true;
}

static QString hotkeysKey(const QString &key)
{
    return (key.endsWith(QLatin1Char('\\')) ? key : key + QLatin1Char('\\')) + QStringLiteral("SysHotkeys\\");
}

LoadResult TProgramOptions::LoadFromRegistry(HKEY RootKey, const QString &Key, bool Notify)
{
    // One snapshot for the options and their hotkeys.
    Registry::Transaction tx(Registry::current(), Registry::Transaction::Read);
    LoadResult result = TZintOptions::LoadFromRegistry(RootKey, Key, Notify);
    if (!result.aborted) {  // an unreadable store was reported once already
        unregisterHotkeys();
        LoadResult hotkeys = m_sysHotkeys->LoadFromRegistry(RootKey, hotkeysKey(Key), true);
        // A stored list shorter than one item per action would leave the missing actions
        // without a hotkey that can ever be edited: they get a disabled one, and the
        // damage is reported.
        if (m_sysHotkeys->Count() < TSysHotkeysOptions::kHotkeyCount) {
            hotkeys.add(QStringLiteral("registry key %1 holds %2 hotkeys instead of %3")
                            .arg(hotkeysKey(Key)).arg(m_sysHotkeys->Count()).arg(TSysHotkeysOptions::kHotkeyCount));
            while (m_sysHotkeys->Count() < TSysHotkeysOptions::kHotkeyCount)
                m_sysHotkeys->Add(Create<TSysHotkeyOptions>());
        }
        traceHotkeyFailures(registerHotkeys());
        result.absorb(hotkeys);
        result.aborted = hotkeys.aborted;
    }
    tx.commit();
    return result;
}

SaveResult TProgramOptions::SaveToRegistry(HKEY RootKey, const QString &Key)
{
    Registry::Transaction tx(Registry::current(), Registry::Transaction::Write);
    if (!tx.status().ok())
        return tx.status();
    if (SaveResult st = TZintOptions::SaveToRegistry(RootKey, Key); !st.ok())
        return st;
    if (SaveResult st = m_sysHotkeys->SaveToRegistry(RootKey, hotkeysKey(Key)); !st.ok())
        return st;
    return tx.commit();
}

platform::GlobalHotkeys &TProgramOptions::service()
{
    return m_service ? *m_service : platform::globalHotkeys();
}

std::optional<TProgramOptions::HotkeyFailure> TProgramOptions::registerHotkey(TProgramAction Action)
{
    const TSysHotkeyOptions *h = m_sysHotkeys->Hotkey(Action);
    if (!h || !m_hotkeyWindow || !h->HotkeyEnabled)
        return std::nullopt;
    platform::HotkeyResult r = service().registerHotkey(m_hotkeyWindow, HotkeyId(Action), h->Modifiers,
                                                        h->VirtualKeyCode);
    if (r.ok())
        return std::nullopt;
    return HotkeyFailure{Action, std::move(r)};
}

void TProgramOptions::unregisterHotkey(TProgramAction Action)
{
    // By id, whatever the item says now, so that a hotkey disabled or changed since it
    // was registered does not stay grabbed.
    if (m_hotkeyWindow && Action != actions::paNoAction)
        service().unregisterHotkey(m_hotkeyWindow, HotkeyId(Action));
}

TProgramOptions::HotkeyFailures TProgramOptions::registerHotkeys()
{
    HotkeyFailures failures;
    for (int n = 1; n <= TSysHotkeysOptions::kHotkeyCount; ++n)
        if (auto f = registerHotkey(TProgramAction(n)))
            failures << *f;
    return failures;
}

void TProgramOptions::unregisterHotkeys()
{
    for (int n = 1; n <= TSysHotkeysOptions::kHotkeyCount; ++n)
        unregisterHotkey(TProgramAction(n));
}

TProgramOptions::HotkeyFailures TProgramOptions::SetHotkeyWindow(platform::HotkeyWindow Window)
{
    unregisterHotkeys();
    m_hotkeyWindow = Window;
    return registerHotkeys();
}

bool TProgramOptions::TestHotkey(const TSysHotkeyOptions &Hotkey, QString *Reason)
{
    if (!m_hotkeyWindow || !Hotkey.HotkeyEnabled)
        return false;
    // The service refuses a combination this program holds under another id before it
    // asks the X server, so id 99 never takes over, nor later releases, another grab.
    const platform::HotkeyResult r =
        service().registerHotkey(m_hotkeyWindow, kTestHotkeyId, Hotkey.Modifiers, Hotkey.VirtualKeyCode);
    if (r.ok())
        service().unregisterHotkey(m_hotkeyWindow, kTestHotkeyId);
    else if (Reason)
        *Reason = r.message;
    return r.ok();
}

bool TProgramOptions::EditHotkey(TProgramAction Action)
{
    TSysHotkeyOptions *h = m_sysHotkeys->Hotkey(Action);
    if (!h)
        return false;
    unregisterHotkey(Action);
    const bool changed = hotkeyEditor && hotkeyEditor(*h);
    if (auto failure = registerHotkey(Action))
        traceHotkeyFailures({*failure});
    return changed;
}

bool TProgramOptions::IsAutorunEnabled() { return platform::autorunEntryExists(kAutorunName); }

platform::AutorunResult TProgramOptions::SetAutorun(bool Enabled)
{
    return Enabled ? platform::writeAutorunEntry(kAutorunName, platform::autorunProgram(), {QStringLiteral("/startup")})
                   : platform::removeAutorunEntry(kAutorunName);
}

void TPreferencesWindowOptions::resetPlacement()
{
    LastX = LastY = LastW = LastH = kNoPlacement;
    LastTabNum = 1;
}

void TPreferencesWindowOptions::SetRememberWindowState(bool remember)
{
    m_rememberWindowState = remember;
    if (!remember)
        resetPlacement();
}

void TPreferencesWindowOptions::SetDefaults()
{
    resetPlacement();
    m_rememberWindowState = false;
    ShowImagesInSideMenu = true;
}

} // namespace quorvel::options
