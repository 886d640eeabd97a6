// The layer-shell surface of the floating clock: registry, surface set-up and configure,
// shared-memory buffers from a memfd, and the pointer's buttons, on a connection that a
// socket notifier feeds from Qt's event loop.
#include "platform/desktop/LayerSurface.h"

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

namespace quorvel::platform {

namespace {

constexpr uint32_t kCompositorVersion = 4;
constexpr uint32_t kSeatVersion = 5;
constexpr uint32_t kLayerShellVersion = 4;
// linux/input-event-codes.h
constexpr uint32_t kBtnLeft = 0x110;
constexpr uint32_t kBtnRight = 0x111;
constexpr uint32_t kBtnMiddle = 0x112;

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// One wl_buffer over its own mapping; busy while the compositor reads it.
struct Buffer {
    wl_buffer *buffer = nullptr;
    void *data = MAP_FAILED;
    size_t bytes = 0;
    QSize size;
    bool busy = false;

    ~Buffer()
    {
        if (buffer)
            wl_buffer_destroy(buffer);
        if (data != MAP_FAILED)
            munmap(data, bytes);
    }
};

uint32_t anchorOf(LayerSurface::Corner corner)
{
    using C = LayerSurface::Corner;
    const uint32_t vertical = (corner == C::TopLeft || corner == C::TopRight) ? ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP
                                                                              : ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM;
    const uint32_t horizontal = (corner == C::TopLeft || corner == C::BottomLeft) ? ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT
                                                                                  : ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
    return vertical | horizontal;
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

    wl_surface *surface = nullptr;
    zwlr_layer_surface_v1 *layerSurface = nullptr;
    bool configured = false;
    Corner corner = Corner::BottomRight;
    QSize shownSize;
    QImage picture;  // what shows, kept to paint again after a configure

    std::vector<std::unique_ptr<Buffer>> buffers;
    bool pointerInside = false;
    QPointF pointerPos;
    std::unique_ptr<QSocketNotifier> notifier;

    ~State()
    {
        destroySurface();
        buffers.clear();
        if (pointer)
            wl_pointer_release(pointer);
        if (seat)
            wl_seat_release(seat);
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

    void destroySurface()
    {
        if (layerSurface)
            zwlr_layer_surface_v1_destroy(layerSurface);
        if (surface)
            wl_surface_destroy(surface);
        layerSurface = nullptr;
        surface = nullptr;
        configured = false;
        pointerInside = false;
        shownSize = {};
    }

    void createSurface()
    {
        surface = wl_compositor_create_surface(compositor);
        layerSurface = zwlr_layer_shell_v1_get_layer_surface(layerShell, surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_TOP,
                                                             nameSpace.toUtf8().constData());
        zwlr_layer_surface_v1_add_listener(layerSurface, &kLayerSurfaceListener, this);
        // Nothing reserved, so that the compositor keeps the clock clear of a bar on its edge
        // without moving windows for it; it never takes the keyboard.
        zwlr_layer_surface_v1_set_exclusive_zone(layerSurface, 0);
        zwlr_layer_surface_v1_set_keyboard_interactivity(layerSurface,
                                                         ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
        applyGeometry();
        wl_surface_commit(surface);  // without a buffer: asks for the first configure
    }

    void applyGeometry()
    {
        zwlr_layer_surface_v1_set_anchor(layerSurface, anchorOf(corner));
        zwlr_layer_surface_v1_set_size(layerSurface, uint32_t(picture.width()), uint32_t(picture.height()));
    }

    Buffer *freeBuffer(QSize size)
    {
        // Buffers of another size are no use any more once the compositor let them go.
        std::erase_if(buffers, [size](const auto &b) { return !b->busy && b->size != size; });
        for (const auto &b : buffers)
            if (!b->busy)
                return b.get();
        auto b = std::make_unique<Buffer>();
        const int stride = size.width() * 4;
        b->bytes = size_t(stride) * size_t(size.height());
        b->size = size;
        const int fd = memfd_create("quorvel-clock", MFD_CLOEXEC);
        if (fd < 0) {
            lastError = systemError("memfd_create");
            return nullptr;
        }
        if (ftruncate(fd, off_t(b->bytes)) != 0) {
            lastError = systemError("ftruncate");
            close(fd);
            return nullptr;
        }
        b->data = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (b->data == MAP_FAILED) {
            lastError = systemError("mmap");
            close(fd);
            return nullptr;
        }
        wl_shm_pool *pool = wl_shm_create_pool(shm, fd, int32_t(b->bytes));
        b->buffer = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride, WL_SHM_FORMAT_ARGB8888);
        wl_shm_pool_destroy(pool);
        close(fd);
        wl_buffer_add_listener(b->buffer, &kBufferListener, b.get());
        buffers.push_back(std::move(b));
        return buffers.back().get();
    }

    // Copies the picture into a free buffer and shows it; the configured state must be acked.
    bool present()
    {
        if (!surface || !configured || picture.isNull())
            return true;
        Buffer *b = freeBuffer(picture.size());
        if (!b)
            return false;
        // ARGB32 premultiplied in host order is wl_shm's ARGB8888 on little-endian machines.
        const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const int stride = b->size.width() * 4;
        for (int y = 0; y < b->size.height(); ++y)
            std::memcpy(static_cast<char *>(b->data) + size_t(y) * size_t(stride), pixels.constScanLine(y), size_t(stride));
        if (picture.size() != shownSize)
            applyGeometry();
        wl_surface_attach(surface, b->buffer, 0, 0);
        wl_surface_damage_buffer(surface, 0, 0, b->size.width(), b->size.height());
        wl_surface_commit(surface);
        b->busy = true;
        shownSize = picture.size();
        return true;
    }

    void emitLater(bool down, Button button)
    {
        const QPointF pos = pointerPos;
        QMetaObject::invokeMethod(owner, [o = owner, down, button, pos] {
            if (down)
                Q_EMIT o->pressed(button, pos);
            else
                Q_EMIT o->released(button, pos);
        }, Qt::QueuedConnection);
    }

    QString lastError;
    bool broken = false;  // the connection failed: nothing more is sent or read

    static const wl_registry_listener kRegistryListener;
    static const zwlr_layer_surface_v1_listener kLayerSurfaceListener;
    static const wl_buffer_listener kBufferListener;
    static const wl_seat_listener kSeatListener;
    static const wl_pointer_listener kPointerListener;
};

const wl_registry_listener LayerSurface::State::kRegistryListener = {
    .global = [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version) {
        auto *s = static_cast<State *>(data);
        const auto bind = [&](const wl_interface *iface, uint32_t wanted) {
            return wl_registry_bind(registry, name, iface, std::min(version, wanted));
        };
        if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !s->compositor)
            s->compositor = static_cast<wl_compositor *>(bind(&wl_compositor_interface, kCompositorVersion));
        else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !s->shm)
            s->shm = static_cast<wl_shm *>(bind(&wl_shm_interface, 1));
        else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !s->seat && version >= 5) {
            s->seat = static_cast<wl_seat *>(bind(&wl_seat_interface, kSeatVersion));
            wl_seat_add_listener(s->seat, &kSeatListener, s);
        } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && !s->layerShell && version >= 3)
            s->layerShell = static_cast<zwlr_layer_shell_v1 *>(bind(&zwlr_layer_shell_v1_interface, kLayerShellVersion));
    },
    .global_remove = [](void *, wl_registry *, uint32_t) {},
};

const zwlr_layer_surface_v1_listener LayerSurface::State::kLayerSurfaceListener = {
    .configure = [](void *data, zwlr_layer_surface_v1 *surface, uint32_t serial, uint32_t, uint32_t) {
        auto *s = static_cast<State *>(data);
        zwlr_layer_surface_v1_ack_configure(surface, serial);
        s->configured = true;
        s->shownSize = {};  // an output's change may ask for it again: commit the picture anew
        if (!s->present())
            QMetaObject::invokeMethod(s->owner, [o = s->owner, why = s->lastError] { Q_EMIT o->lost(why); },
                                      Qt::QueuedConnection);
    },
    .closed = [](void *data, zwlr_layer_surface_v1 *) {
        auto *s = static_cast<State *>(data);
        QMetaObject::invokeMethod(s->owner, [s] {
            s->destroySurface();
            Q_EMIT s->owner->lost(QStringLiteral("the compositor closed the clock's surface"));
        }, Qt::QueuedConnection);
    },
};

const wl_buffer_listener LayerSurface::State::kBufferListener = {
    .release = [](void *data, wl_buffer *) { static_cast<Buffer *>(data)->busy = false; },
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
            s->pointerInside = false;
        }
    },
    .name = [](void *, wl_seat *, const char *) {},
};

const wl_pointer_listener LayerSurface::State::kPointerListener = {
    .enter = [](void *data, wl_pointer *, uint32_t, wl_surface *surface, wl_fixed_t x, wl_fixed_t y) {
        auto *s = static_cast<State *>(data);
        s->pointerInside = surface && surface == s->surface;
        s->pointerPos = QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y));
    },
    .leave = [](void *data, wl_pointer *, uint32_t, wl_surface *) { static_cast<State *>(data)->pointerInside = false; },
    .motion = [](void *data, wl_pointer *, uint32_t, wl_fixed_t x, wl_fixed_t y) {
        static_cast<State *>(data)->pointerPos = QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y));
    },
    .button = [](void *data, wl_pointer *, uint32_t, uint32_t, uint32_t button, uint32_t state) {
        auto *s = static_cast<State *>(data);
        if (s->pointerInside)
            s->emitLater(state == WL_POINTER_BUTTON_STATE_PRESSED, buttonOf(button));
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
        d->applyGeometry();
        wl_surface_commit(d->surface);
        flushOrLose();
    }
}

LayerSurface::Corner LayerSurface::corner() const { return d->corner; }

void LayerSurface::show(const QImage &picture)
{
    if (d->broken || picture.isNull())
        return;
    d->picture = picture;
    if (!d->surface)
        d->createSurface();
    else if (!d->present())
        Q_EMIT lost(d->lastError);
    flushOrLose();
}

void LayerSurface::hide()
{
    d->destroySurface();
    d->picture = QImage();
    flushOrLose();
}

bool LayerSurface::isShown() const { return d->surface && d->configured; }

bool LayerSurface::isConnected() const { return !d->broken; }

int LayerSurface::bufferCount() const { return int(d->buffers.size()); }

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
