// A wl_surface that shows QImages through shared-memory buffers of its own: the pictures of
// the layer clock and of its tooltip. Internal to the Wayland clients of platform/desktop.
#pragma once

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

struct wl_shm;
struct wl_surface;

namespace quorvel::platform {

struct ShmBuffer;

class ShmSurface {
public:
    ShmSurface();
    ShmSurface(const ShmSurface &) = delete;
    ShmSurface &operator=(const ShmSurface &) = delete;
    ~ShmSurface();

    // Takes surface (null: none), destroying the one held and its buffers.
    void reset(wl_surface *surface = nullptr);
    wl_surface *surface() const { return m_surface; }

    // Copies picture (its devicePixelRatio the buffer scale, a whole number) into a buffer
    // the compositor does not hold and commits it; false, with why in error, when no buffer
    // could be made.
    bool commit(wl_shm *shm, const QImage &picture, QString *error);
    // The buffers made (two while the compositor holds one and the next is painted).
    int bufferCount() const { return int(m_buffers.size()); }
    int commits() const { return m_commits; }

private:
    ShmBuffer *freeBuffer(wl_shm *shm, QSize size, QString *error);

    wl_surface *m_surface = nullptr;
    std::vector<std::unique_ptr<ShmBuffer>> m_buffers;
    int m_commits = 0;
};

// The logical size of a picture whose devicePixelRatio is its buffer scale.
QSize logicalSize(const QImage &picture);
int bufferScale(const QImage &picture);

} // namespace quorvel::platform
