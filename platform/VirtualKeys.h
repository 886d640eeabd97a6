// Windows virtual-key codes, as hotkey settings store them, and their X11 key symbols.
#pragma once

#include <QtGlobal>
#include <optional>

namespace quorvel::platform {

// The X keysym of a virtual key (VK_A -> XK_a, VK_F5 -> XK_F5, VK_NUMPAD0 -> XK_KP_0, ...);
// nothing for a code with no key of its own (modifiers, mouse buttons, unassigned codes).
std::optional<quint32> keysymForVirtualKey(quint16 virtualKey);

} // namespace quorvel::platform
