// What the X server and the window manager say of a window, for tests that check where a
// window sits and how it is kept: its frame in root coordinates (the client's geometry with
// the manager's _NET_FRAME_EXTENTS), its _NET_WM_STATE atoms.
#pragma once

#include "tests/support/desktop/DesktopSession.h"

#include <QMargins>
#include <QRect>
#include <QStringList>

#include <optional>

namespace quorvel::test {

// _NET_FRAME_EXTENTS as left, top, right, bottom; nothing until the manager has set it.
std::optional<QMargins> frameExtents(const DesktopSession &session, qulonglong window);
// The client's place in root coordinates, from xwininfo (xdotool's getwindowgeometry counts
// the offset inside a window manager's frame twice).
std::optional<QRect> clientGeometry(const DesktopSession &session, qulonglong window);
// The client's geometry grown by the frame extents.
std::optional<QRect> frameGeometry(const DesktopSession &session, qulonglong window);
// The names of the _NET_WM_STATE atoms ("_NET_WM_STATE_ABOVE", ...).
QStringList netWmState(const DesktopSession &session, qulonglong window);

} // namespace quorvel::test
