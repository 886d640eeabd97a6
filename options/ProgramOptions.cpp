#include "options/ProgramOptions.h"

namespace quorvel::options {

using platform::Registry;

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

TProgramOptions::TProgramOptions() : m_SysHotkeys(Create<TSysHotkeysOptions>()) {}

TProgramOptions::~TProgramOptions() = default;

void TProgramOptions::SetDefaults()
{
    // A reset also clears the hotkeys, keeping one item per action.
    m_SysHotkeys->Clear();
    for (int i = 0; i < TSysHotkeysOptions::kHotkeyCount; ++i)
        m_SysHotkeys->Add(Create<TSysHotkeyOptions>());
    LanguageFile.clear();
    SingleClickAction = actions::paShowCalendar;
    DoubleClickAction = actions::paShowPreferencesDialog;
}

bool TProgramOptions::AssignProperties(const TZintOptions &Source)
{
    if (!TZintOptions::AssignProperties(Source))
        return false;
    m_SysHotkeys->CopyFrom(*static_cast<const TProgramOptions &>(Source).m_SysHotkeys);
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
        const LoadResult hotkeys = m_SysHotkeys->LoadFromRegistry(RootKey, hotkeysKey(Key), true);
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
    if (SaveResult st = m_SysHotkeys->SaveToRegistry(RootKey, hotkeysKey(Key)); !st.ok())
        return st;
    return tx.commit();
}

void TPreferencesWindowOptions::resetPlacement()
{
    LastX = LastY = LastW = LastH = kNoPlacement;
    LastTabNum = 1;
}

void TPreferencesWindowOptions::SetRememberWindowState(bool remember)
{
    m_RememberWindowState = remember;
    if (!remember)
        resetPlacement();
}

void TPreferencesWindowOptions::SetDefaults()
{
    resetPlacement();
    m_RememberWindowState = false;
    ShowImagesInSideMenu = true;
}

} // namespace quorvel::options
