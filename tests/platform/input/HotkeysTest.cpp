// Global hotkeys against a real X server: grabs seen by other clients, key presses sent
// with xdotool, the combinations this process holds, and sessions without X hotkeys.
#include "platform/desktop/DesktopPlatform.h"
#include "platform/input/VirtualKeys.h"
#include "tests/platform/input/HotkeyPress.h"
#include "tests/platform/input/OtherXClient.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace quorvel::platform {
namespace {

using test::OtherClient;

using test::ScopedEnv;

// Virtual key codes as registerHotkey and keysymForVirtualKey take them. The function keys are
// consecutive from 0x70, so F4 is 0x70 + 3 = 0x73 and F12 is 0x70 + 11 = 0x7B.
constexpr quint16 VK_F1 = 0x70, VK_F12 = 0x7B, VK_F4 = 0x73, VK_F6 = 0x75, VK_F7 = 0x76, VK_K = 0x4B;

// The core X error BadAccess, which the server sends for a key grab when another client already
// has that key with exactly those modifiers.
constexpr int kBadAccess = 10;
constexpr quint16 kNumLock = XCB_MOD_MASK_2;  // where Xvfb's default map puts Num_Lock

// For tests that need real grabs. It returns void because the fatal ASSERT macros of GoogleTest
// compile only in such functions.
void requireDisplay()
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X server: run through scripts/test";
    // A Wayland session makes hotkeys unavailable even when DISPLAY is set too, as the first row
    // of SessionsWithoutX11HotkeysSaySo shows.
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
}

// Looks at one registration from two sides: a second hotkeys object, which must refuse with a
// status and a message, and a raw X client, which sees the server's own answer.
TEST(HotkeysX11, HeldCombinationIsBusyForOtherClientsInEveryLockState)
{
    requireDisplay();
    auto mine = createGlobalHotkeys();
    ASSERT_TRUE(mine->unavailableReason().isEmpty()) << mine->unavailableReason().toStdString();
    const HotkeyResult r = mine->registerHotkey(1, 101, MOD_CONTROL | MOD_SHIFT, VK_F4);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();

    // Window 1 and id 101 are the same as in the first object, yet the answer is Busy and not
    // IdInUse: ids are counted per object, while the key combination is shared through the server.
    auto second = createGlobalHotkeys();
    const HotkeyResult busy = second->registerHotkey(1, 101, MOD_CONTROL | MOD_SHIFT, VK_F4);
    EXPECT_EQ(busy.code, HotkeyStatus::Busy);
    EXPECT_FALSE(busy.message.isEmpty());
    EXPECT_FALSE(second->holds(MOD_CONTROL | MOD_SHIFT, VK_F4)) << "a refused grab is not kept";

    OtherClient raw;
    ASSERT_TRUE(raw.connected());
    const quint16 ctrlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
    // X compares the modifiers of a grab exactly, and Caps Lock and Num Lock count as modifiers. A
    // hotkey that works in every lock state therefore takes four grabs: plain, with Lock, with
    // Mod2 and with both. Each must be refused to the raw client.
    for (quint16 lock : {quint16(0), quint16(XCB_MOD_MASK_LOCK), kNumLock, quint16(kNumLock | XCB_MOD_MASK_LOCK)})
        EXPECT_EQ(raw.tryGrab(ctrlShift | lock, XK_F4), kBadAccess) << "lock state " << lock;
    EXPECT_EQ(raw.tryGrab(XCB_MOD_MASK_CONTROL, XK_F4), 0) << "only the registered modifiers are taken";

    ASSERT_TRUE(mine->unregisterHotkey(1, 101));
    // The raw client has its own connection, so this works only if the server has already handled
    // the release when unregisterHotkey returns. tryGrab gives the combination back, which leaves
    // it free for the second object below.
    EXPECT_EQ(raw.tryGrab(ctrlShift, XK_F4), 0) << "unregistering releases the grab";
    EXPECT_TRUE(second->registerHotkey(1, 101, MOD_CONTROL | MOD_SHIFT, VK_F4).ok());
}

// Both combinations use the K key and differ only in Shift, so a match on the key alone, or one
// that ignores extra modifiers, would report the wrong id.
TEST(HotkeysX11, KeyPressReachesTheRegisteredId)
{
    requireDisplay();
    auto hotkeys = createGlobalHotkeys();
    const struct {
        int id;
        quint16 modifiers;
        const char *keys;
    } cases[] = {
        {105, MOD_CONTROL | MOD_ALT, "ctrl+alt+k"},
        {106, MOD_CONTROL | MOD_ALT | MOD_SHIFT, "ctrl+alt+shift+k"},
    };
    // Both are registered before the first press; otherwise the first press would have only one id
    // to choose from.
    for (const auto &c : cases)
        ASSERT_TRUE(hotkeys->registerHotkey(7, c.id, c.modifiers, VK_K).ok()) << c.keys;
    for (const auto &c : cases) {
        // pressAndWait presses up to three times and gives each up to two seconds, so a hotkey
        // that never fires is reported after about six seconds.
        const auto got = test::pressAndWait(*hotkeys, QLatin1String(c.keys));
        ASSERT_TRUE(got.has_value()) << c.keys << ": no hotkey event";
        EXPECT_EQ(got->window, 7u) << c.keys;
        EXPECT_EQ(got->id, c.id) << c.keys;
    }
}

// A layout switch moves a key symbol to another key: the hotkey follows it.
TEST(HotkeysX11, HotkeyFollowsAKeyboardMappingChange)
{
    requireDisplay();
    OtherClient layout;
    // Both keycodes are looked up before anything is remapped, since findKeycode searches the
    // current mapping. It returns 0 when no key matches, and the asserts stop the test before a
    // key is changed.
    const xcb_keycode_t before = layout.keycode(XK_F7);
    const xcb_keycode_t after = layout.unusedKeycode();
    ASSERT_NE(before, 0);
    ASSERT_NE(after, 0);
    auto hotkeys = createGlobalHotkeys();
    // Registered while F7 is still on its old key, so the grab starts on the keycode that loses
    // the symbol below.
    ASSERT_TRUE(hotkeys->registerHotkey(3, 107, MOD_CONTROL | MOD_SHIFT, VK_F7).ok());

    // A grab belongs to a keycode, not to a symbol, so the hotkey has to be grabbed anew on the
    // other key. mapKey ends with a round trip, so the server has handled both changes before the
    // key is pressed.
    layout.mapKey(before, 0);
    layout.mapKey(after, XK_F7);
    const auto got = test::pressAndWait(*hotkeys, QStringLiteral("ctrl+shift+F7"));
    // The mapping belongs to the server and outlives this test, so F7 is put back before the
    // assert, which would leave the function on failure.
    layout.mapKey(after, 0);
    layout.mapKey(before, XK_F7);
    ASSERT_TRUE(got.has_value()) << "the grab stayed on the key F7 left";
    EXPECT_EQ(got->id, 107);
}

// One object runs through the whole table, so the rows depend on each other: a row that expects Ok
// keeps its combination. Ctrl+Shift+F7 is first refused because id 101 is taken and only later
// granted to id 109; the other way round it would already be held.
TEST(HotkeysX11, CombinationsThisProcessHoldsAreBusy)
{
    requireDisplay();
    auto hotkeys = createGlobalHotkeys();
    const quint16 mods = MOD_CONTROL | MOD_SHIFT;
    ASSERT_TRUE(hotkeys->registerHotkey(1, 101, mods, VK_F6).ok());
    // The row with 0x4000 shows that this bit is not part of the combination: Ctrl+Shift+F6 stays
    // Busy with it. An id is unique per window, but a combination is unique across windows, hence
    // Busy for window 2 with id 101.
    const struct {
        const char *what;
        HotkeyWindow window;
        int id;
        quint16 modifiers, vk;
        HotkeyStatus expected;
    } cases[] = {
        {"same combination, other id", 1, 102, mods, VK_F6, HotkeyStatus::Busy},
        {"same combination, other window", 2, 101, mods, VK_F6, HotkeyStatus::Busy},
        {"same combination with the no-repeat bit", 1, 103, quint16(mods | 0x4000), VK_F6, HotkeyStatus::Busy},
        {"id taken on this window", 1, 101, mods, VK_F7, HotkeyStatus::IdInUse},
        {"no such key", 1, 104, mods, 0x07, HotkeyStatus::InvalidKey},
        {"a modifier is no key", 1, 104, mods, 0x10, HotkeyStatus::InvalidKey},
        {"free combination", 1, 109, mods, VK_F7, HotkeyStatus::Ok},
        // The server keeps Ctrl+Alt with F1..F12 for switching terminals, though it grants the grab.
        {"Ctrl+Alt+F1", 1, 110, quint16(MOD_CONTROL | MOD_ALT), VK_F1, HotkeyStatus::Busy},
        {"Ctrl+Alt+Shift+F12", 1, 111, quint16(MOD_CONTROL | MOD_ALT | MOD_SHIFT), VK_F12, HotkeyStatus::Busy},
        {"Alt+Shift+F1", 1, 112, quint16(MOD_ALT | MOD_SHIFT), VK_F1, HotkeyStatus::Ok},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hotkeys->registerHotkey(c.window, c.id, c.modifiers, c.vk).code, c.expected) << c.what;

    // A failed attempt never releases the holder's grab.
    EXPECT_FALSE(hotkeys->unregisterHotkey(1, 102));
    // The server is asked through another client and the object through holds(), so a refused row
    // that dropped the grab, or only the record of it, would show here.
    OtherClient raw;
    EXPECT_EQ(raw.tryGrab(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, XK_F6), kBadAccess);
    EXPECT_TRUE(hotkeys->holds(mods, VK_F6));
}


// Needs no X server, so requireDisplay is not called. The factory still returns an object in these
// sessions, and its calls answer with a reason.
TEST(Hotkeys, SessionsWithoutX11HotkeysSaySo)
{
    const struct {
        // The Wayland row sets DISPLAY as well, so the Wayland reason must win over an X display
        // that is also named.
        const char *what, *wayland, *display, *reason;
    } cases[] = {
        {"Wayland session", "wayland-0", ":0", "Wayland"},
        {"no DISPLAY", nullptr, nullptr, "DISPLAY is not set"},
        {"no server there", nullptr, ":4711", "none answers at DISPLAY=:4711"},
    };
    for (const auto &c : cases) {
        // Both variables are set before the object is created, so that it starts in the session
        // the row describes.
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        ScopedEnv display("DISPLAY", c.display);
        auto hotkeys = createGlobalHotkeys();
        EXPECT_TRUE(hotkeys->unavailableReason().contains(QLatin1String(c.reason))) << c.what;
        // A failed registration must carry the same reason as unavailableReason(), so a caller
        // that only looks at the result can still explain it.
        const HotkeyResult r = hotkeys->registerHotkey(1, 101, MOD_CONTROL | MOD_ALT, VK_K);
        EXPECT_EQ(r.code, HotkeyStatus::Unavailable) << c.what;
        EXPECT_TRUE(r.message.contains(QLatin1String(c.reason))) << c.what << ": " << r.message.toStdString();
        EXPECT_FALSE(hotkeys->holds(MOD_CONTROL | MOD_ALT, VK_K)) << c.what;
    }
}

// Letters map to the lower-case keysym, the one a key has without Shift: 0x41 gives XK_a. F24 is
// 0x70 + 23 = 0x87, so 0x88 is the first code past the function keys and has no keysym.
TEST(Hotkeys, VirtualKeysMapToKeysyms)
{
    const struct {
        quint16 vk;
        std::optional<quint32> keysym;
    } cases[] = {
        {0x41, XK_a},       {0x4B, XK_k},         {0x5A, XK_z},     {0x30, XK_0},      {0x39, XK_9},
        {0x70, XK_F1},      {0x74, XK_F5},        {0x87, XK_F24},   {0x60, XK_KP_0},   {0x6F, XK_KP_Divide},
        {0x21, XK_Prior},   {0x22, XK_Next},      {0x2E, XK_Delete}, {0xBD, XK_minus}, {0x20, XK_space},
        {0x00, std::nullopt}, {0x10, std::nullopt}, {0x5B, std::nullopt}, {0x88, std::nullopt}, {0xFF, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keysymForVirtualKey(c.vk), c.keysym) << "vk 0x" << std::hex << c.vk;
}

TEST(Hotkeys, KeysymsAndQtKeysMapBackToVirtualKeys)
{
    // Goes through every one-byte code. Two codes that shared a keysym or a Qt key would fail
    // here, because the way back can give only one of them.
    for (int vk = 0; vk < 256; ++vk) {
        if (const auto keysym = keysymForVirtualKey(quint16(vk))) {
            EXPECT_EQ(virtualKeyForKeysym(*keysym), vk) << "vk 0x" << std::hex << vk;
            ASSERT_TRUE(keyForVirtualKey(quint16(vk)).has_value()) << "vk 0x" << std::hex << vk;
            EXPECT_EQ(virtualKeyForKey(*keyForVirtualKey(quint16(vk))), vk) << "vk 0x" << std::hex << vk;
        } else {
            // The keysym and Qt tables must cover the same codes: one without a keysym has no Qt
            // key either.
            EXPECT_FALSE(keyForVirtualKey(quint16(vk)).has_value()) << "vk 0x" << std::hex << vk;
        }
    }
    // Keysyms that the loop above does not produce. XK_A gives 0x41 just as XK_a does, while
    // shifted symbols, modifiers and the keypad's End have no code of their own.
    const struct {
        quint32 keysym;
        std::optional<quint16> vk;
    } keysyms[] = {{XK_A, 0x41}, {XK_K, 0x4B}, {XK_exclam, std::nullopt}, {XK_Shift_L, std::nullopt},
                   {XK_KP_End, std::nullopt}, {XK_Control_R, std::nullopt}};
    for (const auto &c : keysyms)
        EXPECT_EQ(virtualKeyForKeysym(c.keysym), c.vk) << "keysym 0x" << std::hex << c.keysym;
    // KeypadModifier decides between the two zeros: 0x60 with it, 0x30 without. Shift and Ctrl do
    // not change the result, so Ctrl+Shift+F5 is still 0x74.
    const struct {
        QKeyCombination key;
        std::optional<quint16> vk;
    } keys[] = {{QKeyCombination(Qt::KeypadModifier, Qt::Key_0), 0x60},
                {QKeyCombination(Qt::Key_0), 0x30},
                {QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_F5), 0x74},
                {QKeyCombination(Qt::KeypadModifier, Qt::Key_Slash), 0x6F},
                {QKeyCombination(Qt::Key_Exclam), std::nullopt},
                {QKeyCombination(Qt::Key_Shift), std::nullopt}};
    for (const auto &c : keys)
        EXPECT_EQ(virtualKeyForKey(c.key), c.vk) << "key 0x" << std::hex << c.key.toCombined();
}

} // namespace
} // namespace quorvel::platform
