// A file in the runtime folder held with an open-file-description lock (fcntl F_OFD_SETLK):
// like flock, the lock belongs to the open file and ends with it, even when its process is
// killed; unlike flock it can be tested without being taken, so a look never disturbs a
// creator at the same moment. Internal to the session objects.
#pragma once

#include "platform/desktop/KernelObjects.h"

#include <QString>

#include <memory>

namespace quorvel::platform {

class LockedFile {
public:
    enum class Mode { Shared, Exclusive };

    // Opens path (creating it 0600 when create) and takes the lock without waiting.
    // AlreadyExists when another holder's lock conflicts, NotFound when !create and the file
    // is missing. Retries when the file was removed or replaced between open and lock, so the
    // lock held is always on the file that path names.
    static Result<std::unique_ptr<LockedFile>, KernelStatus> acquire(const QString &path, Mode mode, bool create);

    // Whether an open file other than ours holds a lock on the file at path that conflicts
    // with mode (Shared: a writer; Exclusive: anyone). Missing file: false.
    static bool isHeld(const QString &path, Mode mode = Mode::Exclusive);

    // Releases the lock; when no one else holds the file it is removed first, so that names
    // do not pile up. Then closes it.
    ~LockedFile();
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;

    int fd() const { return m_fd; }
    const QString &path() const { return m_path; }
    // Exclusive to shared in one step, with no moment unlocked.
    bool downgrade();
    // Whether another open file holds a lock on this one.
    bool othersHold() const;

private:
    LockedFile(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}
    int m_fd;
    QString m_path;
};

// The lock calls, shared with the window registry.
bool setOfdLock(int fd, short type, bool wait);
short ofdConflict(int fd, short type); // F_UNLCK when none
// Whether fd is the file that path names now.
bool isSameFile(int fd, const QString &path);
QString errnoText();

} // namespace quorvel::platform
