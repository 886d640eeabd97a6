// Program options and the system: hotkeys registered on a real X server through the
// window, loading, copying, testing and editing; the autorun entry.
#include "options/ProgramOptions.h"
#include "platform/system/DataFolder.h"
#include "platform/desktop/DesktopPlatform.h"
#include "tests/platform/input/HotkeyPress.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using namespace quorvel::options;
using namespace quorvel::actions;
using platform::HotkeyStatus;
using platform::MOD_CONTROL;
using platform::MOD_SHIFT;

// Runs the program options against real desktop services: key grabs on an X server and the
// autostart entry. The fixture connects an options object to a hotkey service; its tests change
// the window, the values or the store and then ask a second service whether a combination is still
// free. Values alone grab nothing: a window has to be set first, and after that a load, a copy or
// an edit moves the grabs along. The Wayland and autorun tests stand outside the fixture, as they
// need no working grabs.
const QString kKey = QStringLiteral("Software\\Quorvel\\Program\\");
constexpr quint16 kCtrlShift = MOD_CONTROL | MOD_SHIFT;
constexpr quint16 VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B, VK_F3 = 0x72;

// Changes the item's fields and nothing else. Grabs follow when SetHotkeyWindow, Load or CopyFrom
// next registers the hotkeys, so tests call this before one of those.
void setHotkey(TProgramOptions &o, TProgramAction action, bool enabled, quint16 vk)
{
    TSysHotkeyOptions *h = o.SysHotkeys()->Hotkey(action);
    h->HotkeyEnabled = enabled;
    h->Modifiers = kCtrlShift;
    h->VirtualKeyCode = vk;
}

// --- hotkeys on the X server ---

// Whether another X client may take the combination.
bool freeForOthers(quint16 vk)
{
    // A second service acts as a second client, and an X server refuses a key grab that another
    // client already holds. Asking the options' own service would not show that.
    auto other = platform::createGlobalHotkeys();
    const bool ok = other->registerHotkey(1, 1, kCtrlShift, vk).ok();
    // The trial grab is given back at once, or it would itself block the options from registering
    // this combination later.
    if (ok)
        other->unregisterHotkey(1, 1);
    return ok;
}

class ProgramHotkeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with null
        // pointers. TearDown still runs, and resetting an empty pointer does nothing.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X server: run through scripts/test";
        hotkeys = platform::createGlobalHotkeys();
        options = TZintOptions::CreateAt<TProgramOptions>(HKEY_CURRENT_USER, kKey);
        // A plain pointer: the fixture keeps ownership, so the service has to outlive the options
        // that register through it.
        options->setHotkeyService(hotkeys.get());
    }
    // The options unregister their hotkeys on destruction and need the service for that, so they
    // go while it still exists.
    void TearDown() override { options.reset(); }

    ScopedUserDirs dirs;
    std::unique_ptr<platform::GlobalHotkeys> hotkeys;
    std::unique_ptr<TProgramOptions> options;
};

TEST_F(ProgramHotkeys, WindowLoadAndDestructionDriveTheGrabs)
{
    setHotkey(*options, paShowCalendar, true, VK_F8);
    setHotkey(*options, paAbout, false, VK_F9);
    EXPECT_TRUE(freeForOthers(VK_F8)) << "nothing is registered without a window";
    // The call returns the hotkeys that could not be registered, so an empty list means success.
    EXPECT_TRUE(options->SetHotkeyWindow(42).isEmpty());
    EXPECT_FALSE(freeForOthers(VK_F8));
    EXPECT_TRUE(freeForOthers(VK_F9)) << "a disabled hotkey is not registered";
    EXPECT_TRUE(hotkeys->holds(kCtrlShift, VK_F8));

    // Loading re-registers with the loaded values: F8 disabled there, F9 enabled.
    auto stored = TZintOptions::CreateAt<TProgramOptions>(HKEY_CURRENT_USER, kKey);
    // This object has no service or window, so it changes only the store. The fixture's options
    // keep F8 until they load.
    setHotkey(*stored, paShowCalendar, false, VK_F8);
    setHotkey(*stored, paAbout, true, VK_F9);
    ASSERT_TRUE(stored->Save().ok());
    stored.reset();
    ASSERT_TRUE(options->Load().ok());
    EXPECT_TRUE(freeForOthers(VK_F8));
    EXPECT_FALSE(freeForOthers(VK_F9));

    // Copying in other values moves the grabs with them.
    auto edited = TZintOptions::Create<TProgramOptions>();
    setHotkey(*edited, paShowDesktopClock, true, VK_F8);
    // The copy brings the values but leaves the service and window in place, or nothing would be
    // grabbed afterwards. F9 comes free because it is not enabled in the edited object.
    options->CopyFrom(*edited);
    EXPECT_FALSE(freeForOthers(VK_F8));
    EXPECT_TRUE(freeForOthers(VK_F9));

    options->SetHotkeyWindow(0);
    EXPECT_TRUE(freeForOthers(VK_F8));
    // Window 0 dropped the grabs but not the values, so setting a window again is enough to take
    // F8 back.
    options->SetHotkeyWindow(42);
    options.reset();
    EXPECT_TRUE(freeForOthers(VK_F8)) << "destruction unregisters";
}

TEST_F(ProgramHotkeys, KeyPressReachesTheActionsHotkeyId)
{
    TSysHotkeyOptions *h = options->SysHotkeys()->Hotkey(paShowCalendar);
    h->HotkeyEnabled = true;
    h->Modifiers = kCtrlShift;
    h->VirtualKeyCode = 0x74;  // F5
    ASSERT_TRUE(options->SetHotkeyWindow(42).isEmpty());
    const auto got = pressAndWait(*hotkeys, "ctrl+shift+F5");
    ASSERT_TRUE(got.has_value()) << "no hotkey event";
    EXPECT_EQ(got->window, 42u);
    EXPECT_EQ(got->id, TProgramOptions::HotkeyId(paShowCalendar));
    // 100 plus the ordinal 2. The literal is checked as well, so a change inside HotkeyId itself
    // would show here.
    EXPECT_EQ(got->id, 102);
}

TEST_F(ProgramHotkeys, TestHotkeyKnowsWhatThisProgramHolds)
{
    setHotkey(*options, paShowCalendar, true, VK_F10);
    auto probe = TZintOptions::Create<TSysHotkeyOptions>();
    probe->HotkeyEnabled = true;
    probe->Modifiers = kCtrlShift;
    probe->VirtualKeyCode = VK_F11;
    EXPECT_FALSE(options->TestHotkey(*probe)) << "no window";
    options->SetHotkeyWindow(42);

    EXPECT_TRUE(options->TestHotkey(*probe)) << "a free combination";
    EXPECT_TRUE(freeForOthers(VK_F11)) << "the test grab is released";

    probe->VirtualKeyCode = VK_F10;  // the calendar's hotkey
    QString why;
    EXPECT_FALSE(options->TestHotkey(*probe, &why));
    EXPECT_FALSE(why.isEmpty());
    // The test must not release a combination the program holds itself, or trying it out would
    // switch the calendar's hotkey off.
    EXPECT_FALSE(freeForOthers(VK_F10)) << "testing left the calendar's grab in place";

    probe->HotkeyEnabled = false;
    probe->VirtualKeyCode = VK_F11;
    EXPECT_FALSE(options->TestHotkey(*probe)) << "disabled";

    // Held by another program.
    auto other = platform::createGlobalHotkeys();
    ASSERT_TRUE(other->registerHotkey(1, 1, kCtrlShift, VK_F11).ok());
    probe->HotkeyEnabled = true;
    EXPECT_FALSE(options->TestHotkey(*probe));
}

TEST_F(ProgramHotkeys, EditHotkeyReregistersWhatTheEditorLeaves)
{
    setHotkey(*options, paAdjustTimeUsingITS, true, VK_F12);
    options->SetHotkeyWindow(42);
    EXPECT_FALSE(options->EditHotkey(paAdjustTimeUsingITS)) << "no editor installed";
    // An edit that cannot start must leave the existing grab as it was.
    EXPECT_FALSE(freeForOthers(VK_F12));

    bool freeWhileEditing = false;
    // The editor changes the item in place and returns true to accept. The grab is down while it
    // runs and is taken again afterwards with the new key, here F3 for F12.
    options->hotkeyEditor = [&](TSysHotkeyOptions &item) {
        freeWhileEditing = freeForOthers(item.VirtualKeyCode);
        item.VirtualKeyCode = VK_F3;
        return true;
    };
    EXPECT_TRUE(options->EditHotkey(paAdjustTimeUsingITS));
    EXPECT_TRUE(freeWhileEditing) << "the dialog's own test must find its old combination free";
    EXPECT_TRUE(freeForOthers(VK_F12));
    EXPECT_FALSE(freeForOthers(VK_F3));
    EXPECT_FALSE(options->EditHotkey(paNoAction)) << "no action without a hotkey";
}

TEST(ProgramOptionsHotkeys, WaylandSessionIsReportedNotSilent)
{
    ScopedUserDirs dirs;
    // The variable is set only while the service is being made and is restored when the lambda
    // returns, so the service must settle the kind of session at creation.
    auto hotkeys = [] {
        ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
        return platform::createGlobalHotkeys();
    }();
    auto o = TZintOptions::Create<TProgramOptions>();
    o->setHotkeyService(hotkeys.get());
    setHotkey(*o, paAbout, true, VK_F8);
    const TProgramOptions::HotkeyFailures f = o->SetHotkeyWindow(42);
    // One of the nine hotkeys is enabled, so there is one failure; disabled ones are not tried and
    // not listed.
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].action, paAbout);
    EXPECT_EQ(f[0].result.code, HotkeyStatus::Unavailable);
    EXPECT_TRUE(f[0].result.message.contains("Wayland")) << f[0].result.message.toStdString();
}

// --- autorun ---

TEST(ProgramOptionsAutorun, EntryNamesThisFolderWithTheFixedFileName)
{
    ScopedUserDirs dirs;
    EXPECT_FALSE(TProgramOptions::IsAutorunEnabled());
    ASSERT_TRUE(TProgramOptions::SetAutorun(true).ok());
    EXPECT_TRUE(TProgramOptions::IsAutorunEnabled());
    QFile f(platform::autorunEntryFile("Quorvel"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The quotes end before /startup, so a folder with blanks in its name stays one argument and
    // the switch a second. The line breaks at both ends make the match cover a whole line.
    const QString exec = "\nExec=\"" + platform::executableFolder() + "/quorvel\" /startup\n";
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(exec)) << exec.toStdString();
    ASSERT_TRUE(TProgramOptions::SetAutorun(false).ok());
    EXPECT_FALSE(TProgramOptions::IsAutorunEnabled());

    ASSERT_TRUE(QDir(platform::autostartFolder()).removeRecursively());
    // An ordinary file now has the folder's name, so creating the folder fails and SetAutorun has
    // to report it.
    QFile blocker(platform::autostartFolder());  // the folder cannot be made
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const platform::AutorunResult r = TProgramOptions::SetAutorun(true);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_FALSE(TProgramOptions::IsAutorunEnabled());
}

} // namespace
} // namespace quorvel::test
