// Window-manager hints as X11 properties on Qt's native windows, through Qt's own
// connection to the X server.
#include "platform/desktop/PanelWindowHints.h"

#include <QGuiApplication>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>

#include <cstdlib>
#include <memory>
#include <vector>

namespace quorvel::platform {

namespace {

struct Target {
    xcb_connection_t *conn = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
};

// The result has a null conn off X11, without an application or for a null window, and both
// setters test for that before sending anything. winId() creates the native window if there is
// none yet, so properties can be set before the first show.
Target x11Target(QWindow *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window || !x11->connection())
        return {};
    return {x11->connection(), xcb_window_t(window->winId())};
}

// Looks a name up with a blocking round trip. The 0 is only_if_exists: the server creates an atom
// it does not know yet instead of answering none. xcb replies are malloc'ed, hence std::free as
// the deleter.
xcb_atom_t atom(xcb_connection_t *conn, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(conn, 0, uint16_t(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(conn, cookie, nullptr),
                                                                        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The atoms already in _NET_WM_STATE, so that adding ours keeps Qt's.
std::vector<xcb_atom_t> wmStates(const Target &t, xcb_atom_t property)
{
    const auto cookie = xcb_get_property(t.conn, 0, t.window, property, XCB_ATOM_ATOM, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(t.conn, cookie, nullptr),
                                                                         &std::free);
    // A window without the property answers with format 0 and type none, so the list simply starts
    // empty.
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return {};
    const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The value length is in bytes: 12 bytes are three 4-byte atoms.
    return {data, data + xcb_get_property_value_length(reply.get()) / sizeof(xcb_atom_t)};
}

} // namespace

bool setWindowClass(QWindow *window, const QByteArray &instance, const QByteArray &className)
{
    const Target t = x11Target(window);
    if (!t.conn || t.window == XCB_WINDOW_NONE)
        return false;
    // Two NUL-terminated strings, as ICCCM 4.1.2.5 lays the property out.
    const QByteArray value = instance + '\0' + className + '\0';
    // Format 8 counts the length in bytes, both terminators included: instance "a" and class "bc"
    // give 5.
    xcb_change_property(t.conn, XCB_PROP_MODE_REPLACE, t.window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        uint32_t(value.size()), value.constData());
    // No reply is awaited here, so without the flush the request could stay in xcb's output
    // buffer.
    xcb_flush(t.conn);
    return true;
}

bool setPanelWindowHints(QWindow *window)
{
    const Target t = x11Target(window);
    if (!t.conn || t.window == XCB_WINDOW_NONE)
        return false;
    const xcb_atom_t netWmState = atom(t.conn, "_NET_WM_STATE");
    std::vector<xcb_atom_t> states = wmStates(t, netWmState);
    for (const char *name : {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t a = atom(t.conn, name);
        // The replace below writes the whole list, so it has to hold the old states too; skipping
        // those present keeps a second call from adding duplicates.
        if (std::find(states.begin(), states.end(), a) == states.end())
            states.push_back(a);
    }
    // With format 32 the length counts atoms, not bytes.
    xcb_change_property(t.conn, XCB_PROP_MODE_REPLACE, t.window, netWmState, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                        states.data());
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(t.conn, XCB_PROP_MODE_REPLACE, t.window, atom(t.conn, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL,
                        32, 1, &allDesktops);
    xcb_flush(t.conn);
    return true;
}

} // namespace quorvel::platform
