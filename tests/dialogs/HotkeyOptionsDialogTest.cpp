// The hotkey dialog on a real X server: its statuses (a combination held by another X
// client included), the key field fed by real key presses, the greyed box that switches a
// taken combination off, and EditHotkey of the program options through it.
#include "dialogs/HotkeyEdit.h"
#include "dialogs/HotkeyOptionsDialog.h"
#include "options/ProgramOptions.h"
#include "platform/input/GlobalHotkeys.h"
#include "strings/Localization.h"
#include "tests/dialogs/DialogSupport.h"
#include "tests/platform/input/OtherXClient.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <X11/keysym.h>

using namespace quorvel;
using namespace quorvel::test;
using dialogs::TForm_HotkeyOptions;
using options::TSysHotkeyOptions;
using actions::paShowCalendar;
using actions::paShowDesktopClock;

namespace {

// Bits in the manner of the Win32 hotkey modifiers, to be combined with or: kCtrl | kAlt is 3 and
// kAlt | kShift is 5.
constexpr quint16 kAlt = 1, kCtrl = 2, kShift = 4, kWin = 8;
// Win32 virtual key codes. A letter has the code of its capital, so K is 0x4B; VK_OEM_4 is the key
// with the opening square bracket on a US keyboard.
constexpr quint16 VK_F5 = 0x74, VK_K = 0x4B, VK_OEM_4 = 0xDB;
constexpr platform::HotkeyWindow kWindow = 7;

// The program options own the stored hotkeys, and the dialog asks them whether a combination can
// be used. Tests either build a dialog directly and fill it with set(), or let EditHotkey open one
// for a stored action.
class HotkeyDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        strings::InitDefaultStrings();
        program = options::TZintOptions::Create<options::TProgramOptions>();
        program->SetHotkeyWindow(kWindow);
        // Connects the dialog to the options, so that EditHotkey has an editor to open.
        dialogs::installHotkeyEditor(*program);
    }
    void TearDown() override
    {
        // In reverse order of SetUp: the options go while the strings are still there.
        program.reset();
        strings::FreeStrings();
    }

    std::unique_ptr<TForm_HotkeyOptions> makeDialog()
    {
        // The dialog keeps a callback that uses the fixture's options, so it must not outlive
        // them. The tests hold it in a local variable, which is gone before TearDown resets
        // program.
        return std::make_unique<TForm_HotkeyOptions>([this](const TSysHotkeyOptions &h) { return program->TestHotkey(h); });
    }
    static void set(TForm_HotkeyOptions &d, bool enabled, quint16 modifiers, quint16 key)
    {
        // Writing the fields alone does not touch the controls; ShowHotkey afterwards brings the
        // key field, the boxes and the status in line with them.
        d.Hotkey().HotkeyEnabled = enabled;
        d.Hotkey().Modifiers = modifiers;
        d.Hotkey().VirtualKeyCode = key;
        d.ShowHotkey();
    }
    // Gives null when no child has both this object name and this type; the callers do not check.
    template <class T> static T *control(const QWidget &d, const char *name) { return d.findChild<T *>(name); }

    std::unique_ptr<options::TProgramOptions> program;
};

} // namespace

TEST_F(HotkeyDialogTest, StatusesByTheirRules)
{
    OtherClient other;
    ASSERT_TRUE(other.connected());
    // Takes X's own modifier masks and key symbol. Mod1 is Alt in the usual mapping, so this is
    // the kCtrl | kAlt with VK_K of the table below.
    ASSERT_EQ(other.hold(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, XK_k), 0) << "Ctrl+Alt+K was free for the other client";
    // This program holds Ctrl+Shift+F5 for another action.
    TSysHotkeyOptions *calendar = program->SysHotkeys()->Hotkey(paShowCalendar);
    calendar->HotkeyEnabled = true;
    calendar->Modifiers = kCtrl | kShift;
    calendar->VirtualKeyCode = VK_F5;
    // An empty result means that no registration failed. Without it the row "held for another
    // action" would have nothing to collide with.
    ASSERT_TRUE(program->registerHotkeys().isEmpty());

    // The rules apply in order. The disabled row names Ctrl+Alt+K, which the other client holds,
    // and still gets 0, so being off comes before being busy. A missing key gives 1, no modifier
    // or just one of Ctrl, Alt and Shift gives 2, and a combination that cannot be had gives 3.
    // Status 0 therefore means both "off" and "usable", and the text and the box tell them apart.
    const struct {
        const char *name;
        bool enabled;
        quint16 modifiers, key;
        int status;
        const char *text;
        // Fully checked only for a combination that is enabled and usable; partially checked means
        // enabled but not valid as it stands.
        Qt::CheckState box;
    } cases[] = {
        {"disabled", false, kCtrl | kAlt, VK_K, 0, "Hotkey Disabled", Qt::Unchecked},
        {"no key", true, kCtrl | kAlt, 0, 1, "Please choose key for Hotkey", Qt::PartiallyChecked},
        {"no modifier", true, 0, VK_F5, 2, "Please don't use empty modifier or only CTRL, ALT, SHIFT", Qt::PartiallyChecked},
        {"Ctrl alone", true, kCtrl, VK_F5, 2, "Please don't use empty modifier or only CTRL, ALT, SHIFT", Qt::PartiallyChecked},
        {"Alt alone", true, kAlt, VK_F5, 2, "Please don't use empty modifier or only CTRL, ALT, SHIFT", Qt::PartiallyChecked},
        {"Shift alone", true, kShift, VK_F5, 2, "Please don't use empty modifier or only CTRL, ALT, SHIFT", Qt::PartiallyChecked},
        {"held by another X client", true, kCtrl | kAlt, VK_K, 3, "Choosed Hotkey already busy", Qt::PartiallyChecked},
        {"held for another action", true, kCtrl | kShift, VK_F5, 3, "Choosed Hotkey already busy", Qt::PartiallyChecked},
        {"kept by the server for terminals", true, kCtrl | kAlt, VK_F5, 3, "Choosed Hotkey already busy", Qt::PartiallyChecked},
        {"Alt+Shift+F5 free", true, kAlt | kShift, VK_F5, 0, "Hotkey is Ok", Qt::Checked},
        {"Win alone is enough", true, kWin, VK_F5, 0, "Hotkey is Ok", Qt::Checked},
    };
    // One dialog serves all the rows, so every row also checks that nothing of the previous status
    // is left behind.
    auto d = makeDialog();
    d->show();
    EXPECT_EQ(control<QPushButton>(*d, "btnOk")->text(), "OK");
    for (const auto &c : cases) {
        set(*d, c.enabled, c.modifiers, c.key);
        EXPECT_EQ(d->Status().status, c.status) << c.name;
        EXPECT_EQ(control<QLabel>(*d, "lblStatus")->text(), c.text) << c.name;
        EXPECT_EQ(control<QCheckBox>(*d, "chbHotkeyEnabled")->checkState(), c.box) << c.name;
        // The inputs follow the enabled flag and not the status, so that a user can still change a
        // combination that was refused.
        EXPECT_EQ(control<QCheckBox>(*d, "chbUseCtrl")->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(control<QWidget>(*d, "HotKey1")->isEnabled(), c.enabled) << c.name;
    }
    EXPECT_TRUE(program->SysHotkeys()->Hotkey(paShowCalendar)->HotkeyEnabled);
    EXPECT_TRUE(platform::globalHotkeys().holds(kCtrl | kShift, VK_F5)) << "testing never disturbs another action's hotkey";
    set(*d, true, kCtrl | kAlt, VK_K);
    // show() returns before the X server has drawn anything, and the picture is taken from the
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    EXPECT_FALSE(picture(*d, "hotkey-options-busy.png").isNull());
}

TEST_F(HotkeyDialogTest, TheKeyFieldTakesLinuxKeysAsVirtualKeysWithoutTheirModifiers)
{
    auto d = makeDialog();
    set(*d, true, kCtrl | kAlt, 0);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    auto *field = control<dialogs::HotkeyEdit>(*d, "HotKey1");
    // The keys come from xdotool and go to whatever has the focus, so the field must have it
    // before the first press.
    click(*field);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 3000));
    // The rows build on each other: Shift_L expects the bracket that the row before it left in the
    // field. Delete empties the field, which is code 0 and no text.
    const struct {
        const char *keys;
        quint16 vk;
        const char *shown;
    } cases[] = {
        {"ctrl+alt+k", VK_K, "K"},
        {"shift+F5", VK_F5, "F5"},
        {"bracketleft", VK_OEM_4, "["},
        {"Shift_L", VK_OEM_4, "["}, // a modifier alone changes nothing
        {"Delete", 0, ""},
        {"a", 0x41, "A"},
    };
    for (const auto &c : cases) {
        press(c.keys);
        QTest::qWait(100); // a key that changes nothing has arrived too
        ASSERT_TRUE(QTest::qWaitFor([&] { return d->Hotkey().VirtualKeyCode == c.vk; }, 3000)) << c.keys;
        EXPECT_EQ(field->text(), c.shown) << c.keys;
        EXPECT_EQ(d->Hotkey().Modifiers, kCtrl | kAlt) << c.keys << ": the field takes no modifiers";
    }
    // The last row leaves Ctrl+Alt+A, a free combination with two modifiers, so the status has
    // gone from "no key" to usable.
    EXPECT_EQ(d->Status().status, 0);
    EXPECT_FALSE(picture(*d, "hotkey-options.png").isNull());
}

TEST_F(HotkeyDialogTest, AClickOnTheGreyedBoxSwitchesATakenCombinationOff)
{
    OtherClient other;
    ASSERT_TRUE(other.connected());
    ASSERT_EQ(other.hold(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, XK_k), 0);
    auto d = makeDialog();
    set(*d, true, kCtrl | kAlt, VK_K);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    auto *box = control<QCheckBox>(*d, "chbHotkeyEnabled");
    ASSERT_EQ(box->checkState(), Qt::PartiallyChecked);
    // Eight pixels from the left edge at half height lands on the indicator itself, wherever the
    // caption ends.
    clickWith(*box, QPoint(8, box->height() / 2));
    // The click is made by another process and arrives through the event loop, so the change has
    // to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->Hotkey().HotkeyEnabled; }, 3000));
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    EXPECT_EQ(d->Status().status, 0);
    // The combination was kept while it was switched off, so the second click brings back the same
    // keys, which the other client still holds.
    clickWith(*box, QPoint(8, box->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->Hotkey().HotkeyEnabled; }, 3000));
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked) << "on again, and still taken";
}

TEST_F(HotkeyDialogTest, EditHotkeyStoresOnlyAValidCombinationConfirmedWithOk)
{
    // Each refusal has one cause: Ctrl+F5 is confirmed but is a weak combination, while Win+Alt+F5
    // would be usable but is cancelled.
    const struct {
        const char *name;
        quint16 modifiers;
        bool ok; // OK rather than Cancel
        bool stored;
    } cases[] = {
        {"Alt+Shift+F5 and OK", kAlt | kShift, true, true},
        {"Ctrl+F5 and OK", kCtrl, true, false},
        {"Win+Alt+F5 and Cancel", kWin | kAlt, false, false},
    };
    for (const auto &c : cases) {
        TSysHotkeyOptions *item = program->SysHotkeys()->Hotkey(paShowDesktopClock);
        // Every case starts from an empty, disabled hotkey; otherwise the combination stored by
        // the first case would still be there in the later ones.
        item->HotkeyEnabled = false;
        item->Modifiers = 0;
        item->VirtualKeyCode = 0;
        bool answered = false;
        // EditHotkey does not return until the dialog is closed, so the answer is scheduled
        // beforehand and runs in the dialog's own event loop. If no such dialog is up, answered
        // stays false and the check below reports it.
        QTimer::singleShot(100, [&] {
            auto *d = qobject_cast<TForm_HotkeyOptions *>(QApplication::activeModalWidget());
            if (!d)
                return;
            set(*d, true, c.modifiers, VK_F5);
            control<QPushButton>(*d, c.ok ? "btnOk" : "btnCancel")->click();
            answered = true;
        });
        const bool changed = program->EditHotkey(paShowDesktopClock);
        ASSERT_TRUE(answered) << c.name << ": the dialog ran modally";
        EXPECT_EQ(changed, c.stored) << c.name;
        EXPECT_EQ(item->HotkeyEnabled, c.stored) << c.name;
        EXPECT_EQ(item->Modifiers, c.stored ? c.modifiers : 0) << c.name;
        // Looks at the real registration besides the stored fields: a stored combination must be
        // held, a refused or cancelled one must not.
        EXPECT_EQ(platform::globalHotkeys().holds(c.modifiers, VK_F5), c.stored) << c.name << ": registered again as stored";
    }
}

TEST_F(HotkeyDialogTest, CaptionsAndStatusesComeFromTheLanguageFile)
{
    // Loaded before the dialog is built. The dialog is never shown, as its texts can be read
    // without that.
    ASSERT_TRUE(strings::LoadLanguageFile(binDir() + "/German.lng"));
    auto d = makeDialog();
    set(*d, true, kCtrl, VK_F5);
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Tastenkürzel-Optionen"));
    EXPECT_EQ(control<QCheckBox>(*d, "chbHotkeyEnabled")->text(), QString::fromUtf8("Dieser Aktion ein Tastenkürzel zuweisen"));
    EXPECT_EQ(control<QCheckBox>(*d, "chbUseCtrl")->text(), "Strg");
    EXPECT_EQ(control<QCheckBox>(*d, "chbUseShift")->text(), "Umschalt");
    EXPECT_EQ(control<QLabel>(*d, "lblStatus")->text(),
              "Bitte keine leere Umschalttaste und nicht nur STRG, ALT oder UMSCHALT verwenden");
    EXPECT_EQ(control<QPushButton>(*d, "btnCancel")->text(), "Abbrechen");
}
