// Windows virtual-key codes, as hotkey settings store them, and the X11 key symbols and Qt
// keys of the same keys.
#pragma once

#include <QtGlobal>
#include <QKeyCombination>
#include <optional>

namespace quorvel::platform {

// The X keysym of a virtual key (VK_A -> XK_a, VK_F5 -> XK_F5, VK_NUMPAD0 -> XK_KP_0, ...);
// nothing for a code with no key of its own (modifiers, mouse buttons, unassigned codes).
std::optional<quint32> keysymForVirtualKey(quint16 virtualKey);

// The virtual key of a keysym, the other way round; an upper-case letter (its key pressed
// with Shift) is the letter's key. Nothing for a keysym no virtual key has (modifiers,
// shifted punctuation such as "!", the keypad without Num Lock).
std::optional<quint16> virtualKeyForKeysym(quint32 keysym);

// The Qt key of a virtual key, with Qt::KeypadModifier for keys of the numeric keypad, and
// back; other modifiers of the combination are not looked at.
std::optional<QKeyCombination> keyForVirtualKey(quint16 virtualKey);
std::optional<quint16> virtualKeyForKey(QKeyCombination key);

} // namespace quorvel::platform
