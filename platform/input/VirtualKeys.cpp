/*
 * Translates between Windows virtual-key codes, X11 keysyms and Qt keys from two constant tables,
 * one for runs of consecutive codes and one for single keys. The four public functions share
 * findKey(), which presents both tables as one list of entries, and differ in the field they
 * compare and the field they return. A key added to either table therefore becomes available in
 * all directions at once.
 */
#include "platform/input/VirtualKeys.h"

#include <X11/keysym.h>

namespace quorvel::platform {

namespace {

constexpr Qt::KeyboardModifiers kNoModifier = Qt::NoModifier;

// A run fits here only if code, keysym and Qt key all advance by one together. For 0x74 the step
// from 0x70 is 4, which gives XK_F1 + 4 = XK_F5 and Qt::Key_F1 + 4 = Qt::Key_F5.
struct Range {
    quint16 firstVk, lastVk;
    quint32 firstKeysym;
    Qt::Key firstKey;
    Qt::KeyboardModifiers keyModifiers;
};

// Runs of codes that map onto runs of keysyms and of Qt keys.
constexpr Range kRanges[] = {
    {0x30, 0x39, XK_0, Qt::Key_0, kNoModifier},           // digits
    {0x41, 0x5A, XK_a, Qt::Key_A, kNoModifier},           // letters: the unshifted symbol names the key
    {0x60, 0x69, XK_KP_0, Qt::Key_0, Qt::KeypadModifier}, // numeric keypad digits
    {0x70, 0x87, XK_F1, Qt::Key_F1, kNoModifier},         // F1 .. F24
    {0x21, 0x22, XK_Prior, Qt::Key_PageUp, kNoModifier},  // Page Up, Page Down
};

struct Single {
    quint16 vk;
    quint32 keysym;
    Qt::Key key;
    Qt::KeyboardModifiers keyModifiers = kNoModifier;
};

// The punctuation codes 0xBA to 0xDE carry the unshifted symbols of the US layout.
constexpr Single kSingles[] = {
    {0x08, XK_BackSpace, Qt::Key_Backspace},
    {0x09, XK_Tab, Qt::Key_Tab},
    {0x0C, XK_Clear, Qt::Key_Clear},
    {0x0D, XK_Return, Qt::Key_Return},
    {0x13, XK_Pause, Qt::Key_Pause},
    {0x1B, XK_Escape, Qt::Key_Escape},
    {0x20, XK_space, Qt::Key_Space},
    {0x23, XK_End, Qt::Key_End},
    {0x24, XK_Home, Qt::Key_Home},
    {0x25, XK_Left, Qt::Key_Left},
    {0x26, XK_Up, Qt::Key_Up},
    {0x27, XK_Right, Qt::Key_Right},
    {0x28, XK_Down, Qt::Key_Down},
    {0x2C, XK_Print, Qt::Key_Print},
    {0x2D, XK_Insert, Qt::Key_Insert},
    {0x2E, XK_Delete, Qt::Key_Delete},
    {0x2F, XK_Help, Qt::Key_Help},
    {0x5D, XK_Menu, Qt::Key_Menu},
    {0x6A, XK_KP_Multiply, Qt::Key_Asterisk, Qt::KeypadModifier},
    {0x6B, XK_KP_Add, Qt::Key_Plus, Qt::KeypadModifier},
    {0x6C, XK_KP_Separator, Qt::Key_Comma, Qt::KeypadModifier},
    {0x6D, XK_KP_Subtract, Qt::Key_Minus, Qt::KeypadModifier},
    {0x6E, XK_KP_Decimal, Qt::Key_Period, Qt::KeypadModifier},
    {0x6F, XK_KP_Divide, Qt::Key_Slash, Qt::KeypadModifier},
    {0x91, XK_Scroll_Lock, Qt::Key_ScrollLock},
    {0xBA, XK_semicolon, Qt::Key_Semicolon},
    {0xBB, XK_equal, Qt::Key_Equal},
    {0xBC, XK_comma, Qt::Key_Comma},
    {0xBD, XK_minus, Qt::Key_Minus},
    {0xBE, XK_period, Qt::Key_Period},
    {0xBF, XK_slash, Qt::Key_Slash},
    {0xC0, XK_grave, Qt::Key_QuoteLeft},
    {0xDB, XK_bracketleft, Qt::Key_BracketLeft},
    {0xDC, XK_backslash, Qt::Key_Backslash},
    {0xDD, XK_bracketright, Qt::Key_BracketRight},
    {0xDE, XK_apostrophe, Qt::Key_Apostrophe},
    {0xE2, XK_less, Qt::Key_Less},
};

// Every key of the tables in one shape, so that each lookup walks one list.
struct KeyEntry {
    quint16 vk = 0;
    quint32 keysym = 0;
    QKeyCombination key;
};

// Returns the first entry the predicate accepts. No code, keysym or key combination occurs twice
// in the tables, so their order does not affect a result; a new entry has to keep it that way.
template <typename Visit>
std::optional<KeyEntry> findKey(Visit matches)
{
    // The counter is 16 bits wide, so a range must end below 0xFFFF or the loop condition would
    // hold for ever.
    for (const Range &r : kRanges)
        for (quint16 vk = r.firstVk; vk <= r.lastVk; ++vk) {
            const int step = vk - r.firstVk;
            const KeyEntry e{vk, r.firstKeysym + step, QKeyCombination(r.keyModifiers, Qt::Key(r.firstKey + step))};
            if (matches(e))
                return e;
        }
    for (const Single &s : kSingles)
        if (const KeyEntry e{s.vk, s.keysym, QKeyCombination(s.keyModifiers, s.key)}; matches(e))
            return e;
    return std::nullopt;
}

} // namespace

std::optional<quint32> keysymForVirtualKey(quint16 virtualKey)
{
    if (auto e = findKey([&](const KeyEntry &k) { return k.vk == virtualKey; }))
        return e->keysym;
    return std::nullopt;
}

std::optional<quint16> virtualKeyForKeysym(quint32 keysym)
{
    // The tables list letters by their lower-case keysym, so XK_Q is moved to XK_q before the
    // search and yields 0x51.
    if (keysym >= XK_A && keysym <= XK_Z)
        keysym += XK_a - XK_A;
    if (auto e = findKey([&](const KeyEntry &k) { return k.keysym == keysym; }))
        return e->vk;
    return std::nullopt;
}

std::optional<QKeyCombination> keyForVirtualKey(quint16 virtualKey)
{
    if (auto e = findKey([&](const KeyEntry &k) { return k.vk == virtualKey; }))
        return e->key;
    return std::nullopt;
}

std::optional<quint16> virtualKeyForKey(QKeyCombination key)
{
    // Keeping the keypad flag separates the two sets of digits: Ctrl with keypad 5 gives 0x65,
    // Ctrl with the upper 5 gives 0x35. The key itself is compared as it comes, so Qt::Key_Exclam
    // finds nothing even though Shift+1 may produce it.
    const QKeyCombination plain(key.keyboardModifiers() & Qt::KeypadModifier, key.key());
    if (auto e = findKey([&](const KeyEntry &k) { return k.key == plain; }))
        return e->vk;
    return std::nullopt;
}

} // namespace quorvel::platform
