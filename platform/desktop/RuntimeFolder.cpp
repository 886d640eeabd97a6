// The runtime folder: made 0700, and trusted only when this user owns it and no one else
// can write it.
#include "platform/desktop/RuntimeFolder.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::platform {

namespace {

QString baseFolder()
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && xdg.startsWith('/'))
        return QString::fromLocal8Bit(xdg) + QStringLiteral("/quorvel");
    return QStringLiteral("/tmp/quorvel-%1").arg(::getuid());
}

Status<> checkFolder(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return Status<>::failure(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISDIR(st.st_mode))
        return Status<>::failure(QStringLiteral("%1 is not a folder").arg(path));
    if (st.st_uid != ::getuid())
        return Status<>::failure(QStringLiteral("%1 belongs to another user (uid %2)").arg(path).arg(st.st_uid));
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return Status<>::failure(QStringLiteral("%1 can be written by other users (mode %2)")
                                     .arg(path)
                                     .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')));
    return Status<>::success();
}

Result<QString> madeAndChecked(const QString &path)
{
    // mkdir is the atomic step: an existing folder, whoever made it, is then checked.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return Status<>::failure(QStringLiteral("cannot make %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    Status<> st = checkFolder(path);
    if (!st)
        return st;
    return path;
}

} // namespace

Result<QString> runtimeFolder()
{
    return madeAndChecked(baseFolder());
}

Result<QString> privateSubfolder(const QString &root, const QString &name)
{
    return madeAndChecked(root + QLatin1Char('/') + name);
}

QString objectFileName(const QString &prefix, const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    if (utf8.isEmpty() || utf8.size() > 200)
        return {};
    QString out = prefix;
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '_' || u == '-')
            out += QLatin1Char(c);
        else
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

} // namespace quorvel::platform
