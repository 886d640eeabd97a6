// The pointer's buttons as the display server sees them, also while another client (a
// window manager moving or resizing a window) has grabbed the pointer.
#pragma once

namespace quorvel::platform {

// Whether a pointer button is held down. False where this cannot be asked (no X11).
bool pointerButtonHeld();

} // namespace quorvel::platform
