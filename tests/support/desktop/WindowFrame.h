// What the X server and the window manager say of a window, for tests that check where a
// window sits and how it is kept: its frame in root coordinates (the client's geometry with
// the manager's _NET_FRAME_EXTENTS), its _NET_WM_STATE atoms.
#pragma once

#include "tests/support/desktop/DesktopSession.h"

#include <QMargins>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

namespace quorvel::test {

// _NET_FRAME_EXTENTS as left, top, right, bottom; nothing until the manager has set it.
std::optional<QMargins> frameExtents(const DesktopSession &session, qulonglong window);
// The client's place in root coordinates, from xwininfo (xdotool's getwindowgeometry counts
// the offset inside a window manager's frame twice).
std::optional<QRect> clientGeometry(const DesktopSession &session, qulonglong window);
// The client's geometry grown by the frame extents.
std::optional<QRect> frameGeometry(const DesktopSession &session, qulonglong window);
// The frame, or a null rectangle while the window manager has given it none.
QRect frameOf(const DesktopSession &session, qulonglong window);
// The names of the _NET_WM_STATE atoms ("_NET_WM_STATE_ABOVE", ...).
QStringList netWmState(const DesktopSession &session, qulonglong window);
// Where the bottom-right pixel of a frame lies when a tool window sits in the work area's
// default corner, 10 pixels in from its edges.
QPoint defaultCorner(const DesktopSession &session);

// Processes events until done() holds or the time is up; whether it held.
bool settles(const std::function<bool()> &done, std::chrono::milliseconds timeout = std::chrono::seconds(3));
// Waits until the window manager has framed the window, then a moment for the placement
// that counts the frame; whether it was framed.
bool waitUntilFramed(const DesktopSession &session, qulonglong window);

// The window just shown, once exposed and framed; throws when none was made.
template <class Window>
Window &framed(const DesktopSession &session, Window *window)
{
    if (!window)
        throw std::runtime_error("no window was made");
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(waitUntilFramed(session, window->winId()));
    return *window;
}

} // namespace quorvel::test
