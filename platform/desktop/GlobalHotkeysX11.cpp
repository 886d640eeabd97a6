// Hotkeys as passive key grabs on the X root window. Each combination is grabbed four
// times, with and without Caps Lock and Num Lock, so that it works whatever their state.
#include "platform/desktop/DesktopPlatform.h"

#include "platform/input/GlobalHotkeys.h"

#include "platform/input/VirtualKeys.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace quorvel::platform {

namespace {

constexpr quint8 kBadAccess = 10;
constexpr quint16 kHotkeyMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

quint16 xModifiers(quint16 modifiers)
{
    quint16 m = 0;
    if (modifiers & MOD_ALT)
        m |= XCB_MOD_MASK_1;
    if (modifiers & MOD_CONTROL)
        m |= XCB_MOD_MASK_CONTROL;
    if (modifiers & MOD_SHIFT)
        m |= XCB_MOD_MASK_SHIFT;
    if (modifiers & MOD_WIN)
        m |= XCB_MOD_MASK_4;
    return m;
}

template <class T> struct Freed {
    T *p;
    ~Freed() { std::free(p); }
};

// Where hotkeys cannot work, every registration says why.
class X11Hotkeys : public GlobalHotkeys {
public:
    X11Hotkeys(xcb_connection_t *connection, xcb_window_t root) : m_conn(connection), m_root(root)
    {
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_conn), QSocketNotifier::Read, this);
        QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] { drain(); });
    }
    ~X11Hotkeys() override { xcb_disconnect(m_conn); }

    QString unavailableReason() const override
    {
        return xcb_connection_has_error(m_conn) ? QStringLiteral("The connection to the X server was lost") : QString();
    }

protected:
    HotkeyResult grab(Combination c) override
    {
        const std::optional<xcb_keycode_t> keycode = keycodeOf(*keysymForVirtualKey(c.virtualKey));
        if (!keycode)
            return {HotkeyStatus::InvalidKey, QStringLiteral("This keyboard has no key for virtual key 0x%1")
                                                   .arg(c.virtualKey, 2, 16, QLatin1Char('0'))};
        const quint16 mods = xModifiers(c.modifiers);
        // Two virtual keys may name one physical key; the server would not object to a
        // client grabbing it twice, so we do.
        for (const Grab &g : m_grabs)
            if (g.keycode == *keycode && g.modifiers == mods)
                return heldByThisProgram();
        // The server grants the grab, but keeps Ctrl+Alt with a terminal-switching key for
        // itself: the program would never see it.
        const quint16 ctrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
        if ((mods & ctrlAlt) == ctrlAlt && switchesTerminal(*keycode))
            return {HotkeyStatus::Busy, QStringLiteral("The X server keeps the key combination for switching to a "
                                                       "virtual terminal")};
        HotkeyResult r = grabKey(*keycode, mods);
        if (r.ok())
            m_grabs.push_back({c, *keycode, mods});
        scheduleDrain();
        return r;
    }

    void ungrab(Combination c) override
    {
        for (auto it = m_grabs.begin(); it != m_grabs.end(); ++it)
            if (it->combination == c) {
                ungrabKey(it->keycode, it->modifiers);
                // A round trip, so that the combination is free for other clients once
                // this returns (a flush only sends the request).
                std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
                m_grabs.erase(it);
                scheduleDrain();
                return;
            }
    }

private:
    struct Grab {
        Combination combination;
        xcb_keycode_t keycode;
        quint16 modifiers;
    };

    // Grabs the key in every lock state; all of them or none.
    HotkeyResult grabKey(xcb_keycode_t keycode, quint16 mods)
    {
        std::vector<xcb_void_cookie_t> cookies;
        for (quint16 extra : m_lockVariants)
            cookies.push_back(xcb_grab_key_checked(m_conn, 1, m_root, mods | extra, keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        // Checking each request waits for the server, as XSync would.
        bool busy = false, failed = false;
        for (xcb_void_cookie_t cookie : cookies)
            if (Freed<xcb_generic_error_t> e{xcb_request_check(m_conn, cookie)}; e.p)
                (e.p->error_code == kBadAccess ? busy : failed) = true;
        if (xcb_connection_has_error(m_conn))
            return {HotkeyStatus::Unavailable, unavailableReason()};
        if (busy || failed) {
            ungrabKey(keycode, mods);  // only releases the variants this client got
            return busy ? HotkeyResult{HotkeyStatus::Busy, QStringLiteral("The key combination is held by another program")}
                        : HotkeyResult{HotkeyStatus::InvalidKey, QStringLiteral("The X server refused the key combination")};
        }
        return {};
    }

    // After a keyboard mapping change (a layout switch) a key symbol may sit on another key
    // and Num Lock on another modifier: every grab moves to where its key is now. A key
    // the new layout lacks stays registered, inactive, until a later mapping has it again.
    void followMapping()
    {
        for (const Grab &g : m_grabs)
            ungrabKey(g.keycode, g.modifiers);
        m_lockVariants = lockVariants();
        for (Grab &g : m_grabs) {
            const std::optional<xcb_keycode_t> keycode = keycodeOf(*keysymForVirtualKey(g.combination.virtualKey));
            g.keycode = keycode && grabKey(*keycode, g.modifiers).ok() ? *keycode : 0;
        }
    }

    // Releases the key in the lock states it was grabbed in; nothing for an inactive grab.
    void ungrabKey(xcb_keycode_t keycode, quint16 mods)
    {
        if (keycode == 0)
            return;
        for (quint16 extra : m_lockVariants)
            xcb_ungrab_key(m_conn, keycode, m_root, mods | extra);
    }

    // Events read while waiting for replies sit in xcb's queue, where the socket
    // notifier cannot see them.
    void scheduleDrain() { QMetaObject::invokeMethod(this, [this] { drain(); }, Qt::QueuedConnection); }

    void drain()
    {
        while (xcb_generic_event_t *raw = xcb_poll_for_event(m_conn)) {
            const Freed<xcb_generic_event_t> ev{raw};
            const quint8 type = ev.p->response_type & 0x7F;
            if (type == XCB_MAPPING_NOTIFY) {
                const auto *mapping = reinterpret_cast<const xcb_mapping_notify_event_t *>(ev.p);
                if (mapping->request != XCB_MAPPING_POINTER)
                    followMapping();
                continue;
            }
            if (type != XCB_KEY_PRESS)
                continue;
            const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(ev.p);
            for (const Grab &g : m_grabs)
                if (g.keycode == key->detail && (key->state & kHotkeyMask) == g.modifiers) {
                    pressed(g.combination);
                    break;
                }
        }
        if (xcb_connection_has_error(m_conn))
            m_notifier->setEnabled(false);
    }

    std::vector<xcb_keysym_t> keyboardMapping(xcb_keycode_t &first, int &perKeycode) const
    {
        const xcb_setup_t *setup = xcb_get_setup(m_conn);
        first = setup->min_keycode;
        const auto cookie = xcb_get_keyboard_mapping(m_conn, first, quint8(setup->max_keycode - first + 1));
        Freed<xcb_get_keyboard_mapping_reply_t> reply{xcb_get_keyboard_mapping_reply(m_conn, cookie, nullptr)};
        if (!reply.p)
            return {};
        perKeycode = reply.p->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply.p);
        return {syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply.p)};
    }

    std::optional<xcb_keycode_t> keycodeOf(xcb_keysym_t keysym) const
    {
        xcb_keycode_t first = 0;
        int per = 1;
        const std::vector<xcb_keysym_t> syms = keyboardMapping(first, per);
        for (size_t i = 0; per > 0 && i < syms.size(); ++i)
            if (syms[i] == keysym)
                return xcb_keycode_t(first + i / size_t(per));
        return std::nullopt;
    }

    // Whether one of the key's symbols switches to a virtual terminal (XF86Switch_VT_1..12).
    bool switchesTerminal(xcb_keycode_t keycode) const
    {
        constexpr xcb_keysym_t kFirstSwitch = 0x1008FE01, kLastSwitch = 0x1008FE0C;
        xcb_keycode_t first = 0;
        int per = 1;
        const std::vector<xcb_keysym_t> syms = keyboardMapping(first, per);
        if (per <= 0 || keycode < first)
            return false;
        const size_t from = size_t(keycode - first) * size_t(per);
        for (size_t i = from; i < from + size_t(per) && i < syms.size(); ++i)
            if (syms[i] >= kFirstSwitch && syms[i] <= kLastSwitch)
                return true;
        return false;
    }

    // The modifier bit that Num Lock sets on this server (usually Mod2); 0 when none.
    quint16 numLockMask() const
    {
        const std::optional<xcb_keycode_t> numLock = keycodeOf(XK_Num_Lock);
        if (!numLock)
            return 0;
        Freed<xcb_get_modifier_mapping_reply_t> reply{
            xcb_get_modifier_mapping_reply(m_conn, xcb_get_modifier_mapping(m_conn), nullptr)};
        if (!reply.p)
            return 0;
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply.p);
        const int per = reply.p->keycodes_per_modifier;
        for (int mod = 0; mod < 8; ++mod)
            for (int k = 0; k < per; ++k)
                if (codes[mod * per + k] == *numLock)
                    return quint16(1u << mod);
        return 0;
    }

    std::vector<quint16> lockVariants() const
    {
        const quint16 num = numLockMask();
        std::vector<quint16> v{0, XCB_MOD_MASK_LOCK};
        if (num && num != XCB_MOD_MASK_LOCK) {
            v.push_back(num);
            v.push_back(quint16(num | XCB_MOD_MASK_LOCK));
        }
        return v;
    }

    xcb_connection_t *m_conn;
    xcb_window_t m_root;
    QSocketNotifier *m_notifier = nullptr;
    std::vector<Grab> m_grabs;
    std::vector<quint16> m_lockVariants = lockVariants();  // as the current grabs were made
};

} // namespace

std::unique_ptr<GlobalHotkeys> createGlobalHotkeys()
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return createUnavailableHotkeys(QStringLiteral(
            "System-wide hotkeys are not available in a Wayland session: X11 key grabs there reach X "
            "programs only. Bind a shortcut in the desktop's keyboard settings to a command such as "
            "\"quorvel SHOWCALENDAR\" instead."));
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return createUnavailableHotkeys(
            QStringLiteral("System-wide hotkeys need an X server, and DISPLAY is not set"));
    int screenNumber = 0;
    xcb_connection_t *conn = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(conn)) {
        xcb_disconnect(conn);
        return createUnavailableHotkeys(
            QStringLiteral("System-wide hotkeys need an X server, and none answers at DISPLAY=%1").arg(display));
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    return std::make_unique<X11Hotkeys>(conn, it.data->root);
}

} // namespace quorvel::platform
