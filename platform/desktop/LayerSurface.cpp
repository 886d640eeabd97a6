// The layer-shell surface of the floating clock: registry, surface set-up and configure,
// the outputs' scales, the pointer on it and its tooltip popup, on a connection that a
// socket notifier feeds from Qt's event loop.
#include "platform/desktop/LayerSurface.h"

#include "platform/desktop/ShmSurface.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>
#include <wayland-client.h>

namespace quorvel::platform {

namespace {

constexpr uint32_t kCompositorVersion = 4;
constexpr uint32_t kSeatVersion = 5;
constexpr uint32_t kLayerShellVersion = 4;
constexpr uint32_t kOutputVersion = 3;  // the scale event and release
constexpr uint32_t kPopupGap = 4;       // between the clock and its tooltip
// linux/input-event-codes.h
constexpr uint32_t kBtnLeft = 0x110;
constexpr uint32_t kBtnRight = 0x111;
constexpr uint32_t kBtnMiddle = 0x112;

Q_LOGGING_CATEGORY(lcLayerSurface, "quorvel.platform.wayland", QtWarningMsg)

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool isTop(LayerSurface::Corner corner)
{
    return corner == LayerSurface::Corner::TopLeft || corner == LayerSurface::Corner::TopRight;
}

bool isLeft(LayerSurface::Corner corner)
{
    return corner == LayerSurface::Corner::TopLeft || corner == LayerSurface::Corner::BottomLeft;
}

uint32_t anchorOf(LayerSurface::Corner corner)
{
    const uint32_t vertical = isTop(corner) ? ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP : ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM;
    const uint32_t horizontal = isLeft(corner) ? ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT : ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
    return vertical | horizontal;
}

// A popup below a clock in a top corner, above one in a bottom corner, starting at the
// clock's side on the output's edge.
void placePopup(xdg_positioner *positioner, LayerSurface::Corner corner, QSize clock, QSize popup)
{
    xdg_positioner_set_size(positioner, popup.width(), popup.height());
    xdg_positioner_set_anchor_rect(positioner, 0, 0, clock.width(), clock.height());
    const bool top = isTop(corner);
    const bool left = isLeft(corner);
    xdg_positioner_set_anchor(positioner, top ? (left ? XDG_POSITIONER_ANCHOR_BOTTOM_LEFT : XDG_POSITIONER_ANCHOR_BOTTOM_RIGHT)
                                              : (left ? XDG_POSITIONER_ANCHOR_TOP_LEFT : XDG_POSITIONER_ANCHOR_TOP_RIGHT));
    xdg_positioner_set_gravity(positioner, top ? (left ? XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT : XDG_POSITIONER_GRAVITY_BOTTOM_LEFT)
                                               : (left ? XDG_POSITIONER_GRAVITY_TOP_RIGHT : XDG_POSITIONER_GRAVITY_TOP_LEFT));
    xdg_positioner_set_offset(positioner, 0, top ? int32_t(kPopupGap) : -int32_t(kPopupGap));
    xdg_positioner_set_constraint_adjustment(positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y |
                                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
}

LayerSurface::Button buttonOf(uint32_t code)
{
    switch (code) {
    case kBtnLeft: return LayerSurface::Button::Left;
    case kBtnRight: return LayerSurface::Button::Right;
    case kBtnMiddle: return LayerSurface::Button::Middle;
    default: return LayerSurface::Button::Other;
    }
}

} // namespace

struct LayerSurface::State {
    LayerSurface *owner = nullptr;
    QString nameSpace;
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_compositor *compositor = nullptr;
    wl_shm *shm = nullptr;
    wl_seat *seat = nullptr;
    wl_pointer *pointer = nullptr;
    zwlr_layer_shell_v1 *layerShell = nullptr;
    xdg_wm_base *wmBase = nullptr;

    struct Output {
        State *state;
        wl_output *output;
        uint32_t name;
        int scale = 1;
    };
    std::vector<std::unique_ptr<Output>> outputs;
    std::vector<wl_output *> entered;  // the outputs the clock's surface is on
    int scale = 1;

    ShmSurface clock;
    zwlr_layer_surface_v1 *layerSurface = nullptr;
    bool configured = false;
    Corner corner = Corner::BottomRight;
    QSize shownSize;  // logical
    QImage picture;   // what shows, kept to paint again after a configure

    ShmSurface popup;
    xdg_surface *popupXdg = nullptr;
    xdg_popup *popupRole = nullptr;
    bool popupConfigured = false;
    QImage popupPicture;

    bool pointerInside = false;
    QPointF pointerPos;
    std::unique_ptr<QSocketNotifier> notifier;

    ~State()
    {
        destroySurface();
        if (pointer)
            wl_pointer_release(pointer);
        if (seat)
            wl_seat_release(seat);
        for (const auto &o : outputs)
            wl_output_release(o->output);
        if (wmBase)
            xdg_wm_base_destroy(wmBase);
        if (layerShell)
            zwlr_layer_shell_v1_destroy(layerShell);
        if (shm)
            wl_shm_destroy(shm);
        if (compositor)
            wl_compositor_destroy(compositor);
        if (registry)
            wl_registry_destroy(registry);
        if (display) {
            wl_display_flush(display);
            wl_display_disconnect(display);
        }
    }

    void destroyPopup()
    {
        if (popupRole)
            xdg_popup_destroy(popupRole);
        if (popupXdg)
            xdg_surface_destroy(popupXdg);
        popup.reset();
        popupRole = nullptr;
        popupXdg = nullptr;
        popupConfigured = false;
    }

    void destroySurface()
    {
        destroyPopup();
        if (layerSurface)
            zwlr_layer_surface_v1_destroy(layerSurface);
        clock.reset();
        layerSurface = nullptr;
        configured = false;
        pointerInside = false;
        shownSize = {};
        entered.clear();
    }

    void createSurface()
    {
        clock.reset(wl_compositor_create_surface(compositor));
        wl_surface_add_listener(clock.surface(), &kSurfaceListener, this);
        layerSurface = zwlr_layer_shell_v1_get_layer_surface(layerShell, clock.surface(), nullptr,
                                                             ZWLR_LAYER_SHELL_V1_LAYER_TOP, nameSpace.toUtf8().constData());
        zwlr_layer_surface_v1_add_listener(layerSurface, &kLayerSurfaceListener, this);
        // Nothing reserved, so that the compositor keeps the clock clear of a bar on its edge
        // without moving windows for it; it never takes the keyboard.
        zwlr_layer_surface_v1_set_exclusive_zone(layerSurface, 0);
        zwlr_layer_surface_v1_set_keyboard_interactivity(layerSurface,
                                                         ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
        applyGeometry();
        wl_surface_commit(clock.surface());  // without a buffer: asks for the first configure
    }

    void applyGeometry()
    {
        const QSize size = logicalSize(picture);
        zwlr_layer_surface_v1_set_anchor(layerSurface, anchorOf(corner));
        zwlr_layer_surface_v1_set_size(layerSurface, uint32_t(size.width()), uint32_t(size.height()));
    }

    // Shows the picture in a free buffer; the configured state must be acked.
    bool present()
    {
        if (!clock.surface() || !configured || picture.isNull())
            return true;
        if (logicalSize(picture) != shownSize)
            applyGeometry();
        if (!clock.commit(shm, picture, &lastError))
            return false;
        shownSize = logicalSize(picture);
        qCDebug(lcLayerSurface) << "clock picture committed:" << picture.size() << "at scale" << bufferScale(picture);
        return true;
    }

    void createPopup()
    {
        popup.reset(wl_compositor_create_surface(compositor));
        popupXdg = xdg_wm_base_get_xdg_surface(wmBase, popup.surface());
        xdg_surface_add_listener(popupXdg, &kPopupSurfaceListener, this);
        xdg_positioner *positioner = xdg_wm_base_create_positioner(wmBase);
        placePopup(positioner, corner, shownSize, logicalSize(popupPicture));
        popupRole = xdg_surface_get_popup(popupXdg, nullptr, positioner);
        xdg_positioner_destroy(positioner);
        xdg_popup_add_listener(popupRole, &kPopupListener, this);
        // The layer surface is its parent; no grab: a tooltip takes no input.
        zwlr_layer_surface_v1_get_popup(layerSurface, popupRole);
        wl_surface_commit(popup.surface());
    }

    bool presentPopup()
    {
        if (!popup.surface() || !popupConfigured || popupPicture.isNull())
            return true;
        if (!popup.commit(shm, popupPicture, &lastError))
            return false;
        qCDebug(lcLayerSurface) << "popup committed:" << popupPicture.size();
        return true;
    }

    // The scale of the outputs the surface is on, else of all outputs: too sharp a picture
    // for a while is better than a blurred one.
    void updateScale()
    {
        int wanted = 0;
        for (const auto &o : outputs)
            if (entered.empty() || std::ranges::count(entered, o->output))
                wanted = std::max(wanted, o->scale);
        wanted = std::max(wanted, 1);
        if (std::exchange(scale, wanted) != wanted)
            emitLater([wanted](LayerSurface *o) { Q_EMIT o->scaleChanged(wanted); });
    }

    void loseLater()
    {
        emitLater([why = lastError](LayerSurface *o) { Q_EMIT o->lost(why); });
    }

    // Signals go out from the event loop, never from inside a dispatch.
    template <class Send> void emitLater(Send send)
    {
        QMetaObject::invokeMethod(owner, [o = owner, send] { send(o); }, Qt::QueuedConnection);
    }

    void buttonLater(bool down, Button button)
    {
        emitLater([down, button, pos = pointerPos](LayerSurface *o) {
            Q_EMIT(down ? o->pressed(button, pos) : o->released(button, pos));
        });
    }

    void enterOrLeaveLater(bool inside)
    {
        emitLater([inside, pos = pointerPos](LayerSurface *o) { Q_EMIT(inside ? o->entered(pos) : o->left()); });
    }

    QString lastError;
    bool broken = false;  // the connection failed: nothing more is sent or read

    static const wl_registry_listener kRegistryListener;
    static const zwlr_layer_surface_v1_listener kLayerSurfaceListener;
    static const wl_surface_listener kSurfaceListener;
    static const wl_output_listener kOutputListener;
    static const xdg_wm_base_listener kWmBaseListener;
    static const xdg_surface_listener kPopupSurfaceListener;
    static const xdg_popup_listener kPopupListener;
    static const wl_seat_listener kSeatListener;
    static const wl_pointer_listener kPointerListener;
};

const wl_registry_listener LayerSurface::State::kRegistryListener = {
    .global = [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version) {
        auto *s = static_cast<State *>(data);
        const auto bind = [&](const wl_interface *iface, uint32_t wanted) {
            return wl_registry_bind(registry, name, iface, std::min(version, wanted));
        };
        const auto is = [interface](const wl_interface &iface) { return std::strcmp(interface, iface.name) == 0; };
        if (is(wl_compositor_interface) && !s->compositor && version >= 3)
            s->compositor = static_cast<wl_compositor *>(bind(&wl_compositor_interface, kCompositorVersion));
        else if (is(wl_shm_interface) && !s->shm)
            s->shm = static_cast<wl_shm *>(bind(&wl_shm_interface, 1));
        else if (is(wl_seat_interface) && !s->seat && version >= 5) {
            s->seat = static_cast<wl_seat *>(bind(&wl_seat_interface, kSeatVersion));
            wl_seat_add_listener(s->seat, &kSeatListener, s);
        } else if (is(wl_output_interface) && version >= kOutputVersion) {
            auto o = std::make_unique<Output>(
                Output{s, static_cast<wl_output *>(bind(&wl_output_interface, kOutputVersion)), name});
            wl_output_add_listener(o->output, &kOutputListener, o.get());
            s->outputs.push_back(std::move(o));
        } else if (is(xdg_wm_base_interface) && !s->wmBase) {
            s->wmBase = static_cast<xdg_wm_base *>(bind(&xdg_wm_base_interface, 1));
            xdg_wm_base_add_listener(s->wmBase, &kWmBaseListener, s);
        } else if (is(zwlr_layer_shell_v1_interface) && !s->layerShell && version >= 3)
            s->layerShell = static_cast<zwlr_layer_shell_v1 *>(bind(&zwlr_layer_shell_v1_interface, kLayerShellVersion));
    },
    .global_remove = [](void *data, wl_registry *, uint32_t name) {
        auto *s = static_cast<State *>(data);
        const auto gone = std::ranges::find_if(s->outputs, [name](const auto &o) { return o->name == name; });
        if (gone == s->outputs.end())
            return;
        std::erase(s->entered, (*gone)->output);
        wl_output_release((*gone)->output);
        s->outputs.erase(gone);
        s->updateScale();
    },
};

const zwlr_layer_surface_v1_listener LayerSurface::State::kLayerSurfaceListener = {
    .configure = [](void *data, zwlr_layer_surface_v1 *surface, uint32_t serial, uint32_t, uint32_t) {
        auto *s = static_cast<State *>(data);
        zwlr_layer_surface_v1_ack_configure(surface, serial);
        s->configured = true;
        s->shownSize = {};  // an output's change may ask for it again: commit the picture anew
        if (!s->present())
            s->loseLater();
    },
    .closed = [](void *data, zwlr_layer_surface_v1 *) {
        auto *s = static_cast<State *>(data);
        QMetaObject::invokeMethod(s->owner, [s] {
            s->destroySurface();
            Q_EMIT s->owner->lost(QStringLiteral("the compositor closed the clock's surface"));
        }, Qt::QueuedConnection);
    },
};

const wl_surface_listener LayerSurface::State::kSurfaceListener = {
    .enter = [](void *data, wl_surface *, wl_output *output) {
        auto *s = static_cast<State *>(data);
        if (!std::ranges::count(s->entered, output))
            s->entered.push_back(output);
        s->updateScale();
    },
    .leave = [](void *data, wl_surface *, wl_output *output) {
        auto *s = static_cast<State *>(data);
        std::erase(s->entered, output);
        s->updateScale();
    },
};

const wl_output_listener LayerSurface::State::kOutputListener = {
    .geometry = [](void *, wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
                   int32_t) {},
    .mode = [](void *, wl_output *, uint32_t, int32_t, int32_t, int32_t) {},
    .done = [](void *data, wl_output *) { static_cast<Output *>(data)->state->updateScale(); },
    .scale = [](void *data, wl_output *, int32_t factor) { static_cast<Output *>(data)->scale = std::max(1, factor); },
    .name = [](void *, wl_output *, const char *) {},
    .description = [](void *, wl_output *, const char *) {},
};

const xdg_wm_base_listener LayerSurface::State::kWmBaseListener = {
    .ping = [](void *, xdg_wm_base *base, uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

const xdg_surface_listener LayerSurface::State::kPopupSurfaceListener = {
    .configure = [](void *data, xdg_surface *surface, uint32_t serial) {
        auto *s = static_cast<State *>(data);
        xdg_surface_ack_configure(surface, serial);
        s->popupConfigured = true;
        if (!s->presentPopup())
            s->loseLater();
    },
};

const xdg_popup_listener LayerSurface::State::kPopupListener = {
    .configure = [](void *, xdg_popup *, int32_t, int32_t, int32_t, int32_t) {},
    .popup_done = [](void *data, xdg_popup *) {
        // Dismissed by the compositor: the next showPopup() asks for a new one.
        auto *s = static_cast<State *>(data);
        QMetaObject::invokeMethod(s->owner, [s] { s->destroyPopup(); }, Qt::QueuedConnection);
    },
    .repositioned = [](void *, xdg_popup *, uint32_t) {},
};

const wl_seat_listener LayerSurface::State::kSeatListener = {
    .capabilities = [](void *data, wl_seat *seat, uint32_t caps) {
        auto *s = static_cast<State *>(data);
        const bool hasPointer = caps & WL_SEAT_CAPABILITY_POINTER;
        if (hasPointer && !s->pointer) {
            s->pointer = wl_seat_get_pointer(seat);
            wl_pointer_add_listener(s->pointer, &kPointerListener, s);
        } else if (!hasPointer && s->pointer) {
            wl_pointer_release(s->pointer);
            s->pointer = nullptr;
            if (std::exchange(s->pointerInside, false))
                s->enterOrLeaveLater(false);
        }
    },
    .name = [](void *, wl_seat *, const char *) {},
};

const wl_pointer_listener LayerSurface::State::kPointerListener = {
    .enter = [](void *data, wl_pointer *, uint32_t, wl_surface *surface, wl_fixed_t x, wl_fixed_t y) {
        auto *s = static_cast<State *>(data);
        s->pointerPos = QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y));
        s->pointerInside = surface && surface == s->clock.surface();
        if (s->pointerInside)
            s->enterOrLeaveLater(true);
    },
    .leave = [](void *data, wl_pointer *, uint32_t, wl_surface *) {
        auto *s = static_cast<State *>(data);
        if (std::exchange(s->pointerInside, false))
            s->enterOrLeaveLater(false);
    },
    .motion = [](void *data, wl_pointer *, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        static_cast<State *>(data)->pointerPos = QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y));
    },
    .button = [](void *data, wl_pointer *, uint32_t, uint32_t, uint32_t button, uint32_t state) {
        auto *s = static_cast<State *>(data);
        if (s->pointerInside)
            s->buttonLater(state == WL_POINTER_BUTTON_STATE_PRESSED, buttonOf(button));
    },
    .axis = [](void *, wl_pointer *, uint32_t, uint32_t, wl_fixed_t) {},
    .frame = [](void *, wl_pointer *) {},
    .axis_source = [](void *, wl_pointer *, uint32_t) {},
    .axis_stop = [](void *, wl_pointer *, uint32_t, uint32_t) {},
    .axis_discrete = [](void *, wl_pointer *, uint32_t, int32_t) {},
    .axis_value120 = [](void *, wl_pointer *, uint32_t, int32_t) {},
};

namespace {

// The connection with its globals bound, or why there is none.
std::unique_ptr<LayerSurface::State> connectState(QString *whyNot)
{
    auto fail = [whyNot](const QString &why) {
        if (whyNot)
            *whyNot = why;
        return nullptr;
    };
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return fail(QStringLiteral("this is no Wayland session (WAYLAND_DISPLAY is not set)"));
    auto s = std::make_unique<LayerSurface::State>();
    s->display = wl_display_connect(nullptr);
    if (!s->display)
        return fail(systemError("no connection to the Wayland compositor"));
    s->registry = wl_display_get_registry(s->display);
    wl_registry_add_listener(s->registry, &LayerSurface::State::kRegistryListener, s.get());
    // The globals, then what binding them sent (the seat's capabilities).
    if (wl_display_roundtrip(s->display) < 0 || wl_display_roundtrip(s->display) < 0)
        return fail(systemError("the Wayland compositor did not answer"));
    if (!s->layerShell)
        return fail(QStringLiteral("the Wayland compositor offers no layer shell (zwlr_layer_shell_v1)"));
    if (!s->compositor || !s->shm)
        return fail(QStringLiteral("the Wayland compositor offers no compositor or shared-memory global"));
    return s;
}

} // namespace

QString layerShellUnavailableReason()
{
    QString why;
    connectState(&why);
    return why;
}

ClockInstead whatShowsTheClockInstead(QString *why)
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return ClockInstead::FloatingClockShows;
    const QString reason = layerShellUnavailableReason();
    if (why)
        *why = reason;
    if (reason.isEmpty())
        return ClockInstead::FloatingClockShows;
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
    return desktops.contains(QLatin1String("GNOME"), Qt::CaseInsensitive) ? ClockInstead::GnomeExtension
                                                                          : ClockInstead::PanelOrTray;
}

std::unique_ptr<LayerSurface> LayerSurface::connect(const QString &nameSpace, QString *whyNot)
{
    std::unique_ptr<State> s = connectState(whyNot);
    if (!s)
        return nullptr;
    s->nameSpace = nameSpace;
    return std::unique_ptr<LayerSurface>(new LayerSurface(std::move(s)));
}

LayerSurface::LayerSurface(std::unique_ptr<State> state) : d(std::move(state))
{
    d->owner = this;
    d->notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(d->display), QSocketNotifier::Read);
    QObject::connect(d->notifier.get(), &QSocketNotifier::activated, this, &LayerSurface::readEvents);
    // Events that the set-up's round trips queued without the socket turning readable again.
    QTimer::singleShot(0, this, &LayerSurface::dispatchQueued);
}

LayerSurface::~LayerSurface() = default;

void LayerSurface::setCorner(Corner corner)
{
    d->corner = corner;
    if (!d->broken && d->layerSurface && !d->picture.isNull()) {
        d->destroyPopup();  // placed for the old corner
        d->applyGeometry();
        wl_surface_commit(d->clock.surface());
        flushOrLose();
    }
}

LayerSurface::Corner LayerSurface::corner() const { return d->corner; }

void LayerSurface::show(const QImage &picture)
{
    if (d->broken || picture.isNull())
        return;
    const bool resized = logicalSize(picture) != logicalSize(d->picture);
    d->picture = picture;
    if (!d->clock.surface())
        d->createSurface();
    else if (!d->present())
        Q_EMIT lost(d->lastError);
    if (resized && d->popupRole) {
        d->destroyPopup();  // placed beside the old size
        d->createPopup();
    }
    flushOrLose();
}

void LayerSurface::hide()
{
    d->destroySurface();
    d->picture = QImage();
    flushOrLose();
}

bool LayerSurface::isShown() const { return d->clock.surface() && d->configured; }

bool LayerSurface::isConnected() const { return !d->broken; }

int LayerSurface::bufferCount() const { return d->clock.bufferCount(); }

int LayerSurface::commits() const { return d->clock.commits(); }

int LayerSurface::scale() const { return d->scale; }

void LayerSurface::showPopup(const QImage &picture)
{
    if (d->broken || picture.isNull() || !d->wmBase || !isShown())
        return;
    const bool resized = logicalSize(picture) != logicalSize(d->popupPicture);
    d->popupPicture = picture;
    if (resized)
        d->destroyPopup();
    if (!d->popupRole)
        d->createPopup();
    else if (!d->presentPopup())
        Q_EMIT lost(d->lastError);
    flushOrLose();
}

void LayerSurface::hidePopup()
{
    if (d->broken || !d->popupRole)
        return;
    d->destroyPopup();
    d->popupPicture = QImage();
    flushOrLose();
}

bool LayerSurface::isPopupShown() const { return d->popupRole && d->popupConfigured; }

void LayerSurface::readEvents()
{
    if (d->broken)
        return;
    while (wl_display_prepare_read(d->display) != 0)
        wl_display_dispatch_pending(d->display);
    wl_display_flush(d->display);
    if (wl_display_read_events(d->display) >= 0)
        wl_display_dispatch_pending(d->display);
    flushOrLose();
}

void LayerSurface::dispatchQueued()
{
    if (d->broken)
        return;
    wl_display_dispatch_pending(d->display);
    flushOrLose();
}

void LayerSurface::flushOrLose()
{
    if (d->broken)
        return;
    const bool flushed = wl_display_flush(d->display) >= 0 || errno == EAGAIN;
    const int error = wl_display_get_error(d->display);
    if (flushed && error == 0)
        return;
    d->broken = true;
    const QString why = QStringLiteral("the connection to the Wayland compositor broke (%1)")
                            .arg(QString::fromLocal8Bit(std::strerror(error ? error : errno)));
    d->notifier->setEnabled(false);
    Q_EMIT lost(why);
}

} // namespace quorvel::platform
