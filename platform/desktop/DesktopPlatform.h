// The desktop part of the platform layer and how a process with a GUI switches it on.
#pragma once

#include "platform/input/GlobalHotkeys.h"

#include <memory>

namespace quorvel::platform {

// Hotkeys through the X server of $DISPLAY on a connection of their own. In a Wayland
// session ($WAYLAND_DISPLAY set) a grab would reach X clients only, so none is made and
// every registration says so; without a reachable X server likewise.
std::unique_ptr<GlobalHotkeys> createGlobalHotkeys();

// Installs the desktop's services into the headless layer: system colours and fonts from
// the QGuiApplication, and X11 hotkeys. Call once, after the application object exists
// and before any option object is created.
void installDesktopPlatform();

} // namespace quorvel::platform
