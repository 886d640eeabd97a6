// Program options on a real registry file: fresh defaults, the stored layout under
// "Program" with its "SysHotkeys" list, copying, and the preferences window's placement.
#include "options/ProgramOptions.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using namespace quorvel::options;
using namespace quorvel::actions;
using platform::Registry;
using platform::RegValue;

// Checks the program options from three sides: the values of a new object, the registry values a
// save writes and a load takes back, and copies and resets in memory. Tests that use the store set
// up a ScopedUserDirs first and open several objects on one key, so that what one saves another
// loads. The layout is read through the registry itself, so an error made alike in saving and
// loading would still show. The last test pins the action table, whose order the stored numbers,
// messages and hotkey ids follow.
const QString kProgram = QStringLiteral("Software\\Quorvel\\Program\\");

// A key that does not open gives nullopt, so callers assert on the result before they read through
// it.
std::optional<RegValue> stored(const QString &key, const QString &name)
{
    const auto k = Registry::current().openKey(HKEY_CURRENT_USER, key, platform::KEY_READ);
    return k ? k->value(name) : std::nullopt;
}

TEST(ProgramOptions, FreshDefaults)
{
    auto o = TZintOptions::Create<TProgramOptions>();
    EXPECT_EQ(o->LanguageFile, "");
    EXPECT_EQ(o->SingleClickAction, paShowCalendar);
    EXPECT_EQ(o->DoubleClickAction, paShowPreferencesDialog);
    EXPECT_FALSE(o->WebUpdateOptions->CheckForUpdatesAtStartup);
    EXPECT_FALSE(o->WebUpdateOptions->UseHTTPProxy);
    EXPECT_EQ(o->WebUpdateOptions->HTTPProxyServer, "");
    EXPECT_EQ(o->WebUpdateOptions->HTTPProxyPort, 0);
    EXPECT_TRUE(o->AdditionalProgramOptions->AutoApplyChanges);
    // One hotkey for each of the ten actions except paNoAction, which therefore gets a null
    // pointer below.
    ASSERT_EQ(o->SysHotkeys()->Count(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(o->SysHotkeys()->ItemAs<TSysHotkeyOptions>(i)->HotkeyEnabled) << i;
    EXPECT_EQ(o->SysHotkeys()->Hotkey(paNoAction), nullptr);
    // The list has no slot for ordinal 0, so an action's index is its ordinal less one: paAbout is
    // 9 and sits at index 8.
    EXPECT_EQ(o->SysHotkeys()->Hotkey(paAbout), o->SysHotkeys()->Items(8));

    auto w = TZintOptions::Create<TPreferencesWindowOptions>();
    // The largest 32-bit int marks a placement that is not set. Zero would not do, as it is an
    // ordinary coordinate.
    for (const int v : {w->LastX, w->LastY, w->LastW, w->LastH})
        EXPECT_EQ(v, 2147483647);
    EXPECT_EQ(w->LastTabNum, 1);
    EXPECT_FALSE(w->RememberWindowState());
    EXPECT_TRUE(w->ShowImagesInSideMenu);
}

TEST(ProgramOptions, StoredLayoutAndRoundTrip)
{
    ScopedUserDirs dirs;
    auto o = TZintOptions::CreateAt<TProgramOptions>(HKEY_CURRENT_USER, kProgram);
    o->LanguageFile = "German.lng";
    o->SingleClickAction = paAbout;
    o->WebUpdateOptions->HTTPProxyPort = 3128;
    o->AdditionalProgramOptions->AutoApplyChanges = false;
    // Hotkey returns the list's own item, not a copy, so the edits below are part of what Save
    // writes.
    auto *hk = o->SysHotkeys()->Hotkey(paShowCalendar);
    hk->HotkeyEnabled = true;
    hk->Modifiers = 2 | 1;  // Ctrl+Alt
    hk->VirtualKeyCode = 0x4B;
    ASSERT_TRUE(o->Save().ok());

    // Keys are relative to kProgram, the empty one being that key itself. Untouched values have
    // rows too, such as DoubleClickAction 1, because a save writes defaults as well.
    // paShowCalendar has ordinal 2, so its hotkey lies under SysHotkeys\1, and its modifiers 2 | 1
    // are stored as 3.
    const struct {
        const char *key;
        RegValue value;
    } layout[] = {
        {"", RegValue::string("LanguageFile", "German.lng")},
        {"", RegValue::dword("SingleClickAction", 9)},
        {"", RegValue::dword("DoubleClickAction", 1)},
        {"WebUpdateOptions\\", RegValue::dword("CheckForUpdatesAtStartup", 0)},
        {"WebUpdateOptions\\", RegValue::dword("HTTPProxyPort", 3128)},
        {"WebUpdateOptions\\", RegValue::string("HTTPProxyServer", "")},
        {"AdditionalProgramOptions\\", RegValue::dword("AutoApplyChanges", 0)},
        {"SysHotkeys\\", RegValue::dword("Count", 9)},
        {"SysHotkeys\\1\\", RegValue::dword("HotkeyEnabled", 1)},
        {"SysHotkeys\\1\\", RegValue::dword("Modifiers", 3)},
        {"SysHotkeys\\1\\", RegValue::dword("VirtualKeyCode", 0x4B)},
        {"SysHotkeys\\8\\", RegValue::dword("HotkeyEnabled", 0)},
    };
    for (const auto &l : layout) {
        const auto v = stored(kProgram + l.key, l.value.name);
        ASSERT_TRUE(v) << l.key << l.value.name.toStdString();
        EXPECT_EQ(*v, l.value) << l.key << l.value.name.toStdString();
    }

    auto back = TZintOptions::CreateAt<TProgramOptions>(HKEY_CURRENT_USER, kProgram);
    int changes = 0;
    back->OnChange = [&](TZintOptions *) { ++changes; };
    ASSERT_TRUE(back->Load().ok());
    // One notification covers the whole load, although it sets values in nested objects and in the
    // hotkey list too.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(back->LanguageFile, "German.lng");
    EXPECT_EQ(back->SingleClickAction, paAbout);
    EXPECT_EQ(back->WebUpdateOptions->HTTPProxyPort, 3128);
    EXPECT_FALSE(back->AdditionalProgramOptions->AutoApplyChanges);
    const auto *loaded = back->SysHotkeys()->Hotkey(paShowCalendar);
    EXPECT_TRUE(loaded->HotkeyEnabled);
    EXPECT_EQ(loaded->Modifiers, 3);
    EXPECT_EQ(loaded->VirtualKeyCode, 0x4B);

    // A click action outside the ten members is a wrong-typed value: the default stays.
    Registry::current().openKey(HKEY_CURRENT_USER, kProgram, platform::KEY_WRITE)->setValue(RegValue::dword("DoubleClickAction", 10));
    // Ordinals run from 0 to 9, so 10 is the first value outside. The load still counts as ok,
    // unlike the one without Count below.
    auto damaged = TZintOptions::CreateAt<TProgramOptions>(HKEY_CURRENT_USER, kProgram);
    ASSERT_TRUE(damaged->Load().ok());
    EXPECT_EQ(damaged->DoubleClickAction, paShowPreferencesDialog);

    // A hotkey key without "Count" is reported.
    Registry::current().openKey(HKEY_CURRENT_USER, kProgram + "SysHotkeys", platform::KEY_WRITE)->deleteValue("Count");
    const LoadResult r = damaged->Load();
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.messages.first().contains("SysHotkeys")) << r.messages.first().toStdString();
    // Even after a failed load the list has its nine entries, so looking up a hotkey by action
    // still works.
    EXPECT_EQ(damaged->SysHotkeys()->Count(), 9);

    // A list of fewer than nine keeps what it holds, gains disabled hotkeys for the rest,
    // and the damage is reported.
    auto three = TZintOptions::CreateAt<TProgramOptions>(HKEY_CURRENT_USER, kProgram);
    // The old subkeys have to go first, or entry 1 would still hold 0x4B and the enabled flag from
    // the save above.
    Registry::current().deleteTree(HKEY_CURRENT_USER, kProgram + "SysHotkeys");
    auto list = Registry::current().createKey(HKEY_CURRENT_USER, kProgram + "SysHotkeys", platform::KEY_ALL_ACCESS);
    list->setValue(RegValue::dword("Count", 2));
    Registry::current().createKey(HKEY_CURRENT_USER, kProgram + "SysHotkeys\\1", platform::KEY_ALL_ACCESS)
        ->setValue(RegValue::dword("VirtualKeyCode", 0x51));
    // Both entries that Count 2 announces now exist, this one without values, so the list's length
    // is what is wrong with it.
    Registry::current().createKey(HKEY_CURRENT_USER, kProgram + "SysHotkeys\\0", platform::KEY_ALL_ACCESS);
    const LoadResult shortList = three->Load();
    EXPECT_FALSE(shortList.ok());
    ASSERT_EQ(three->SysHotkeys()->Count(), 9);
    // Entries are matched to actions by position: index 1 stays the calendar's, and the added
    // hotkeys fill indexes 2 to 8.
    EXPECT_EQ(three->SysHotkeys()->Hotkey(paShowCalendar)->VirtualKeyCode, 0x51);
    EXPECT_FALSE(three->SysHotkeys()->Hotkey(paAbout)->HotkeyEnabled);
}

TEST(ProgramOptions, CopyAndResetIncludeTheHotkeys)
{
    auto a = TZintOptions::Create<TProgramOptions>();
    a->SysHotkeys()->Hotkey(paAbout)->HotkeyEnabled = true;
    a->DoubleClickAction = paNoAction;
    auto b = TZintOptions::Create<TProgramOptions>();
    b->Assign(*a);
    EXPECT_EQ(b->DoubleClickAction, paNoAction);
    EXPECT_TRUE(b->SysHotkeys()->Hotkey(paAbout)->HotkeyEnabled);
    // Different objects with equal values: the copy has its own items, so a later edit of one side
    // does not reach the other.
    EXPECT_NE(b->SysHotkeys()->Hotkey(paAbout), a->SysHotkeys()->Hotkey(paAbout));
    b->Reset();
    EXPECT_EQ(b->DoubleClickAction, paShowPreferencesDialog);
    EXPECT_FALSE(b->SysHotkeys()->Hotkey(paAbout)->HotkeyEnabled);
    // Reset returns the items to their defaults but does not empty the list, which lookups by
    // action depend on.
    EXPECT_EQ(b->SysHotkeys()->Count(), 9);
}

TEST(ProgramOptions, ForgettingTheWindowStateForgetsThePlacement)
{
    ScopedUserDirs dirs;
    const QString key = QStringLiteral("Software\\Quorvel\\PreferencesWindow\\");
    auto w = TZintOptions::CreateAt<TPreferencesWindowOptions>(HKEY_CURRENT_USER, key);
    w->SetRememberWindowState(true);
    w->LastX = 10;
    w->LastY = 20;
    w->LastW = 300;
    w->LastH = 400;
    w->LastTabNum = 3;
    ASSERT_TRUE(w->Save().ok());
    // Loading with the state on must leave the stored placement alone, the counterpart of the last
    // case below.
    auto kept = TZintOptions::CreateAt<TPreferencesWindowOptions>(HKEY_CURRENT_USER, key);
    ASSERT_TRUE(kept->Load().ok());
    EXPECT_EQ(kept->LastX, 10);
    EXPECT_EQ(kept->LastTabNum, 3);

    w->SetRememberWindowState(false);
    w->SetRememberWindowState(true);  // off and on again: centred next time
    EXPECT_EQ(w->LastX, 2147483647);
    EXPECT_EQ(w->LastH, 2147483647);
    EXPECT_EQ(w->LastTabNum, 1);

    // Stored with the state off, a placement is not restored (the setter runs while loading).
    w->LastX = 5;
    w->SetRememberWindowState(false);
    // Set again because switching the state off has just forgotten it. Without this line the store
    // would hold the unset value and the load below would prove nothing.
    w->LastX = 5;
    ASSERT_TRUE(w->Save().ok());
    auto off = TZintOptions::CreateAt<TPreferencesWindowOptions>(HKEY_CURRENT_USER, key);
    ASSERT_TRUE(off->Load().ok());
    EXPECT_EQ(off->LastX, 2147483647);
}

TEST(ProgramActions, NumberingFollowsTheOrdinal)
{
    // The table is indexed by ordinal, so an entry out of place would give an action another one's
    // data. For paShowCalendar, ordinal 2, the loop expects message 0x0420, string 21018 and
    // hotkey id 102. Entry 0 is the exception, with id 0 and no menu item.
    for (int i = 0; i < kProgramActionCount; ++i) {
        const TProgramActionInfo &a = kProgramActions[size_t(i)];
        EXPECT_EQ(int(a.action), i);
        EXPECT_EQ(actionMessage(a.action), 0x041Eu + quint32(i));
        EXPECT_EQ(a.nameStringId, 21016 + i);
        EXPECT_EQ(HotkeyId(a.action), i == 0 ? 0 : 100 + i);
        EXPECT_EQ(a.menuItem == nullptr, i == 0);
    }
    EXPECT_EQ(sizeof(TProgramAction), 1u);
    EXPECT_STREQ(kProgramActions[paShowCalendar].commandWord, "SHOWCALENDAR");
    EXPECT_STREQ(kProgramActions[paNoAction].commandWord, "");
}

} // namespace
} // namespace quorvel::test
