// A separate X client on the display of $DISPLAY that makes raw grabs, to see what the
// server says about ours and to hold a combination the way another program does.
#pragma once

#include <xcb/xcb.h>

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace quorvel::test {

class OtherClient {
public:
    OtherClient() : m_conn(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
    }
    ~OtherClient() { xcb_disconnect(m_conn); }
    bool connected() const { return !xcb_connection_has_error(m_conn); }

    // The first keycode whose symbols satisfy pred(symbols, count), or 0.
    template <class Pred>
    xcb_keycode_t findKeycode(Pred pred) const
    {
        const xcb_setup_t *s = xcb_get_setup(m_conn);
        auto *r = xcb_get_keyboard_mapping_reply(
            m_conn, xcb_get_keyboard_mapping(m_conn, s->min_keycode, quint8(s->max_keycode - s->min_keycode + 1)),
            nullptr);
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(r);
        const int per = r->keysyms_per_keycode;
        xcb_keycode_t found = 0;
        for (int k = 0; !found && (k + 1) * per <= xcb_get_keyboard_mapping_keysyms_length(r); ++k)
            if (pred(syms + k * per, per))
                found = xcb_keycode_t(s->min_keycode + k);
        free(r);
        return found;
    }

    xcb_keycode_t keycode(xcb_keysym_t sym) const
    {
        return findKeycode([sym](const xcb_keysym_t *syms, int n) { return std::find(syms, syms + n, sym) != syms + n; });
    }

    // Takes the grab and keeps it while this client lives; the X error code, 0 when it was free.
    int hold(quint16 xmods, xcb_keysym_t sym)
    {
        xcb_generic_error_t *e = xcb_request_check(
            m_conn, xcb_grab_key_checked(m_conn, 1, m_root, xmods, keycode(sym), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const int error = e ? e->error_code : 0;
        free(e);
        return error;
    }

    // Tries the grab and releases it again; the X error code, 0 when it was free.
    int tryGrab(quint16 xmods, xcb_keysym_t sym)
    {
        const xcb_keycode_t code = keycode(sym);
        xcb_generic_error_t *e = xcb_request_check(
            m_conn, xcb_grab_key_checked(m_conn, 1, m_root, xmods, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const int error = e ? e->error_code : 0;
        free(e);
        xcb_ungrab_key(m_conn, code, m_root, xmods);
        xcb_flush(m_conn);
        return error;
    }

    // Puts sym on keycode (as the only symbol there), as a layout switch does; the server
    // tells every client with a MappingNotify.
    void mapKey(xcb_keycode_t code, xcb_keysym_t sym)
    {
        auto *r = xcb_get_keyboard_mapping_reply(m_conn, xcb_get_keyboard_mapping(m_conn, code, 1), nullptr);
        std::vector<xcb_keysym_t> syms(size_t(r->keysyms_per_keycode), 0);
        syms[0] = sym;
        xcb_change_keyboard_mapping(m_conn, 1, code, r->keysyms_per_keycode, syms.data());
        free(r);
        free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    }

    // A keycode with no symbol at all, or 0.
    xcb_keycode_t unusedKeycode() const
    {
        return findKeycode([](const xcb_keysym_t *syms, int n) {
            return std::all_of(syms, syms + n, [](xcb_keysym_t x) { return x == 0; });
        });
    }

private:
    xcb_connection_t *m_conn;
    xcb_window_t m_root = 0;
};

} // namespace quorvel::test
