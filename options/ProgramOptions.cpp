#include "options/ProgramOptions.h"

#include <QScopeGuard>

namespace quorvel::options {

using platform::Registry;

void TPreferencesWindowOptions::SetRememberWindowState(bool Value)
{
    m_RememberWindowState = Value;
    if (!Value)
        LastX = LastY = LastW = LastH = kNoPlacement;
}

void TPreferencesWindowOptions::SetDefaults()
{
    LastX = LastY = LastW = LastH = kNoPlacement;
    LastTabNum = 1;
    m_RememberWindowState = false;
    ShowImagesInSideMenu = true;
}

TProgramOptions::TProgramOptions() : m_SysHotkeys(TZintOptions::Create<TSysHotkeysOptions>()) {}

TProgramOptions::~TProgramOptions() { UnregisterHotkeys(); }

void TProgramOptions::SetDefaults()
{
    LanguageFile.clear();
    SingleClickAction = paShowCalendar;
    DoubleClickAction = paShowPreferencesDialog;
    UnregisterHotkeys();
    m_SysHotkeys->Clear();
    for (int i = 0; i < kHotkeyCount; ++i)
        m_SysHotkeys->Add(m_SysHotkeys->CreateItem());
}

platform::GlobalHotkeys &TProgramOptions::service()
{
    return m_Service ? *m_Service : platform::globalHotkeys();
}

QString TProgramOptions::hotkeysKey(const QString &Key)
{
    return (Key.endsWith(QLatin1Char('\\')) ? Key : Key + QLatin1Char('\\')) + QStringLiteral("SysHotkeys\\");
}

std::optional<TProgramOptions::THotkeyFailure> TProgramOptions::registerHotkey(int Action)
{
    const TSysHotkeyOptions *h = m_SysHotkeys->Hotkey(Action - 1);
    if (!h || !m_HotkeyWindow || !h->HotkeyEnabled)
        return std::nullopt;
    platform::HotkeyResult r =
        service().registerHotkey(m_HotkeyWindow, HotkeyId(Action), h->Modifiers, h->VirtualKeyCode);
    if (r.ok())
        return std::nullopt;
    return THotkeyFailure{TProgramAction(Action), std::move(r)};
}

void TProgramOptions::unregisterHotkey(int Action)
{
    // By id whatever the item says now, so that a hotkey disabled since it was
    // registered does not stay grabbed.
    if (m_HotkeyWindow)
        service().unregisterHotkey(m_HotkeyWindow, HotkeyId(Action));
}

TProgramOptions::THotkeyFailures TProgramOptions::RegisterHotkeys()
{
    THotkeyFailures failures;
    for (int n = 1; n <= kHotkeyCount; ++n)
        if (auto f = registerHotkey(n))
            failures << *f;
    return failures;
}

void TProgramOptions::UnregisterHotkeys()
{
    for (int n = 1; n <= kHotkeyCount; ++n)
        unregisterHotkey(n);
}

TProgramOptions::THotkeyFailures TProgramOptions::SetHotkeyWindow(platform::HotkeyWindow Window)
{
    UnregisterHotkeys();
    m_HotkeyWindow = Window;
    return RegisterHotkeys();
}

bool TProgramOptions::TestHotkey(const TSysHotkeyOptions &Hotkey, QString *Reason)
{
    if (!m_HotkeyWindow || !Hotkey.HotkeyEnabled)
        return false;
    // The service refuses a combination this program holds under another id before it
    // asks the X server, so id 99 never takes over (nor later releases) another grab.
    const platform::HotkeyResult r =
        service().registerHotkey(m_HotkeyWindow, kTestHotkeyId, Hotkey.Modifiers, Hotkey.VirtualKeyCode);
    if (r.ok())
        service().unregisterHotkey(m_HotkeyWindow, kTestHotkeyId);
    else if (Reason)
        *Reason = r.message;
    return r.ok();
}

bool TProgramOptions::EditHotkey(int Action)
{
    TSysHotkeyOptions *h = m_SysHotkeys->Hotkey(Action - 1);
    if (!h)
        return false;
    unregisterHotkey(Action);
    const bool changed = HotkeyEditor && HotkeyEditor(*h);
    registerHotkey(Action);
    return changed;
}

bool TProgramOptions::IsAutorunEnabled() { return platform::autorunEntryExists(kAutorunName); }

platform::AutorunResult TProgramOptions::SetAutorun(bool Enabled)
{
    return Enabled ? platform::writeAutorunEntry(kAutorunName, platform::autorunProgram(), {QStringLiteral("/startup")})
                   : platform::removeAutorunEntry(kAutorunName);
}

bool TProgramOptions::AssignProperties(const TZintOptions &Source)
{
    if (!TZintOptions::AssignProperties(Source))
        return false;
    // Registrations follow the copied hotkeys, so no old combination stays grabbed.
    UnregisterHotkeys();
    const auto reRegister = qScopeGuard([this] { RegisterHotkeys(); });
    return m_SysHotkeys->AssignProperties(*static_cast<const TProgramOptions &>(Source).m_SysHotkeys);
}

LoadResult TProgramOptions::LoadFromRegistry(HKEY RootKey, const QString &Key, bool Notify)
{
    LoadResult result = TZintOptions::LoadFromRegistry(RootKey, Key, false);
    UnregisterHotkeys();
    result.absorb(m_SysHotkeys->LoadFromRegistry(RootKey, hotkeysKey(Key), true));
    RegisterHotkeys();
    if (Notify)
        Changed();
    return result;
}

SaveResult TProgramOptions::SaveToRegistry(HKEY RootKey, const QString &Key)
{
    Registry::Transaction tx(Registry::current(), Registry::Transaction::Write);
    if (!tx.status().ok())
        return tx.status();
    if (SaveResult st = TZintOptions::SaveToRegistry(RootKey, Key); !st.ok())
        return st;
    if (SaveResult st = m_SysHotkeys->SaveToRegistry(RootKey, hotkeysKey(Key)); !st.ok())
        return st;
    return tx.commit();
}

} // namespace quorvel::options
