#include "platform/system/FileRead.h"

#include "platform/net/Network.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::platform {

namespace {

Status<> refuse(const QString &path, const QString &reason)
{
    return Status<>::failure(QStringLiteral("Cannot read \"%1\": %2").arg(path, reason));
}

QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }
QString tooLarge(qint64 maxBytes) { return QStringLiteral("larger than %1 bytes").arg(maxBytes); }

// Why st is no file to read, or nothing when it is one.
std::optional<QString> unsuitable(const struct stat &st, qint64 maxBytes)
{
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    if (st.st_size > maxBytes)
        return tooLarge(maxBytes);
    return std::nullopt;
}

} // namespace

Result<QByteArray> readRegularFile(const QString &path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // The type first: opening a FIFO for reading would wait for a writer.
    if (::stat(name.constData(), &st) != 0)
        return refuse(path, systemReason());
    if (const auto why = unsuitable(st, maxBytes))
        return refuse(path, *why);
    // Should the name be replaced by a FIFO after the check, O_NONBLOCK still returns at
    // once, and fstat on what was opened catches it.
    const FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0)
        return refuse(path, systemReason());
    if (const auto why = unsuitable(st, maxBytes))
        return refuse(path, *why);

    QByteArray data;
    data.reserve(qsizetype(st.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return refuse(path, systemReason());
        if (n == 0)
            return data;
        // The file may grow after fstat.
        if (data.size() + n > maxBytes)
            return refuse(path, tooLarge(maxBytes));
        data.append(chunk, qsizetype(n));
    }
}

} // namespace quorvel::platform
