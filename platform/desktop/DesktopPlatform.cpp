/*
 * Plugs the desktop's appearance provider and hotkey factory into the headless layer's hooks.
 */
#include "platform/desktop/DesktopPlatform.h"

#include "platform/desktop/SystemAppearance.h"

namespace quorvel::platform {

void installDesktopPlatform()
{
    setAppearanceProvider(&desktopAppearance());
    setGlobalHotkeysFactory(&createGlobalHotkeys);
}

} // namespace quorvel::platform
