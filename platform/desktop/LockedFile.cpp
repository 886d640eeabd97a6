// Lock files of the session objects.
#include "platform/desktop/LockedFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::platform {

namespace {

// A file replaced under us again and again means something else works on the folder.
constexpr int kAcquireAttempts = 100;

struct flock wholeFile(short type)
{
    struct flock lk {};
    lk.l_type = type;
    lk.l_whence = SEEK_SET;
    lk.l_start = 0;
    lk.l_len = 0;
    lk.l_pid = 0; // required by F_OFD_*
    return lk;
}

} // namespace

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool setOfdLock(int fd, short type, bool wait)
{
    struct flock lk = wholeFile(type);
    int rc;
    do
        rc = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lk);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

short ofdConflict(int fd, short type)
{
    struct flock lk = wholeFile(type);
    if (::fcntl(fd, F_OFD_GETLK, &lk) != 0)
        return F_UNLCK;
    return lk.l_type;
}

bool isSameFile(int fd, const QString &path)
{
    struct stat a {}, b {};
    if (::fstat(fd, &a) != 0 || ::stat(QFile::encodeName(path).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Result<std::unique_ptr<LockedFile>, KernelStatus> LockedFile::acquire(const QString &path, Mode mode, bool create)
{
    const QByteArray native = QFile::encodeName(path);
    const short type = mode == Mode::Exclusive ? F_WRLCK : F_RDLCK;
    for (int attempt = 0; attempt < kAcquireAttempts; ++attempt) {
        const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
        if (fd < 0) {
            if (errno == ENOENT && !create)
                return KernelStatus{KernelObjectError::NotFound, QStringLiteral("%1 does not exist").arg(path)};
            return KernelStatus{KernelObjectError::Failed, QStringLiteral("%1: %2").arg(path, errnoText())};
        }
        if (!setOfdLock(fd, type, false)) {
            const int err = errno;
            ::close(fd);
            if (err == EAGAIN || err == EACCES)
                return KernelStatus{KernelObjectError::AlreadyExists, QStringLiteral("%1 is held by another process").arg(path)};
            errno = err;
            return KernelStatus{KernelObjectError::Failed, QStringLiteral("cannot lock %1: %2").arg(path, errnoText())};
        }
        // The last holder removes the file before it lets go: a lock won on a removed file
        // is worth nothing, so go again with whatever the name holds now.
        if (isSameFile(fd, path))
            return std::unique_ptr<LockedFile>(new LockedFile(fd, path));
        ::close(fd);
        if (!create)
            return KernelStatus{KernelObjectError::NotFound, QStringLiteral("%1 does not exist").arg(path)};
    }
    return KernelStatus{KernelObjectError::Failed, QStringLiteral("%1 keeps being replaced").arg(path)};
}

bool LockedFile::isHeld(const QString &path, Mode mode)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = ofdConflict(fd, mode == Mode::Exclusive ? F_WRLCK : F_RDLCK) != F_UNLCK;
    ::close(fd);
    return held;
}

LockedFile::~LockedFile()
{
    // Only a sole holder removes the name; with others still holding it, it must go on
    // existing for them.
    if (setOfdLock(m_fd, F_WRLCK, false) && isSameFile(m_fd, m_path))
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

bool LockedFile::downgrade()
{
    return setOfdLock(m_fd, F_RDLCK, false);
}

bool LockedFile::othersHold() const
{
    return ofdConflict(m_fd, F_WRLCK) != F_UNLCK;
}

} // namespace quorvel::platform
