// Shared-memory buffers from a memfd, each mapped once and used again once the compositor
// released it.
#include "platform/desktop/ShmSurface.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace quorvel::platform {

namespace {

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

// One wl_buffer over its own mapping; busy while the compositor reads it.
struct ShmBuffer {
    wl_buffer *buffer = nullptr;
    void *data = MAP_FAILED;
    size_t bytes = 0;
    QSize size;
    bool busy = false;

    ~ShmBuffer()
    {
        if (buffer)
            wl_buffer_destroy(buffer);
        if (data != MAP_FAILED)
            munmap(data, bytes);
    }

    static const wl_buffer_listener kListener;
};

const wl_buffer_listener ShmBuffer::kListener = {
    .release = [](void *data, wl_buffer *) { static_cast<ShmBuffer *>(data)->busy = false; },
};

int bufferScale(const QImage &picture) { return std::max(1, int(std::lround(picture.devicePixelRatio()))); }

QSize logicalSize(const QImage &picture) { return picture.size() / bufferScale(picture); }

ShmSurface::ShmSurface() = default;

ShmSurface::~ShmSurface() { reset(); }

void ShmSurface::reset(wl_surface *surface)
{
    m_buffers.clear();
    if (m_surface)
        wl_surface_destroy(m_surface);
    m_surface = surface;
}

ShmBuffer *ShmSurface::freeBuffer(wl_shm *shm, QSize size, QString *error)
{
    // Buffers of another size are no use any more once the compositor let them go.
    std::erase_if(m_buffers, [size](const auto &b) { return !b->busy && b->size != size; });
    for (const auto &b : m_buffers)
        if (!b->busy)
            return b.get();
    auto b = std::make_unique<ShmBuffer>();
    const int stride = size.width() * 4;
    b->bytes = size_t(stride) * size_t(size.height());
    b->size = size;
    const int fd = memfd_create("quorvel-clock", MFD_CLOEXEC);
    if (fd < 0) {
        *error = systemError("memfd_create");
        return nullptr;
    }
    if (ftruncate(fd, off_t(b->bytes)) != 0) {
        *error = systemError("ftruncate");
        close(fd);
        return nullptr;
    }
    b->data = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (b->data == MAP_FAILED) {
        *error = systemError("mmap");
        close(fd);
        return nullptr;
    }
    wl_shm_pool *pool = wl_shm_create_pool(shm, fd, int32_t(b->bytes));
    b->buffer = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(b->buffer, &ShmBuffer::kListener, b.get());
    m_buffers.push_back(std::move(b));
    return m_buffers.back().get();
}

bool ShmSurface::commit(wl_shm *shm, const QImage &picture, QString *error)
{
    ShmBuffer *b = freeBuffer(shm, picture.size(), error);
    if (!b)
        return false;
    // ARGB32 premultiplied in host order is wl_shm's ARGB8888 on little-endian machines.
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const size_t stride = size_t(b->size.width()) * 4;
    for (int y = 0; y < b->size.height(); ++y)
        std::memcpy(static_cast<char *>(b->data) + size_t(y) * stride, pixels.constScanLine(y), stride);
    wl_surface_set_buffer_scale(m_surface, bufferScale(picture));
    wl_surface_attach(m_surface, b->buffer, 0, 0);
    wl_surface_damage_buffer(m_surface, 0, 0, b->size.width(), b->size.height());
    wl_surface_commit(m_surface);
    b->busy = true;
    ++m_commits;
    return true;
}

} // namespace quorvel::platform
