/*
 * Asks the X server for the current button mask over Qt's own connection, in one blocking round
 * trip, so the answer does not depend on events delivered to this process.
 */
#include "platform/desktop/PointerState.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace quorvel::platform {

bool pointerButtonHeld()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *conn = x11 ? x11->connection() : nullptr;
    if (!conn)
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    if (!screen)
        return false;
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(conn, xcb_query_pointer(conn, screen->root), nullptr), &std::free);
    constexpr uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 |
                                  XCB_BUTTON_MASK_5;
    // The mask also carries modifier keys such as Shift, hence the filter. A null reply counts as
    // no button held.
    return reply && (reply->mask & kButtons);
}

} // namespace quorvel::platform
