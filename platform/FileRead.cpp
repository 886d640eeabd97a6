#include "platform/FileRead.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::platform {

namespace {

// Closes the descriptor however reading ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

std::nullopt_t fail(QString *error, const QString &path, const QString &why)
{
    if (error)
        *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, why);
    return std::nullopt;
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

QString tooLarge(qint64 maxBytes) { return QStringLiteral("larger than %1 bytes").arg(maxBytes); }

} // namespace

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, QString *error)
{
    // O_NONBLOCK: opening a FIFO that has no writer would wait for one. The type is then
    // checked on the open file, so that it cannot be swapped between check and read.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return fail(error, path, systemError());
    struct stat st = {};
    if (::fstat(fd.get(), &st) != 0)
        return fail(error, path, systemError());
    if (!S_ISREG(st.st_mode))
        return fail(error, path, QStringLiteral("not a regular file"));
    if (st.st_size > maxBytes)
        return fail(error, path, tooLarge(maxBytes));
    // The file may still grow while it is read: the cap holds for what is read.
    QByteArray data;
    data.reserve(qsizetype(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n == 0)
            return data;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(error, path, systemError());
        }
        if (data.size() + n > maxBytes)
            return fail(error, path, tooLarge(maxBytes));
        data.append(chunk, qsizetype(n));
    }
}

} // namespace quorvel::platform
