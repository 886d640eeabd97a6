// Entry files of windows and hooks.
#include "platform/desktop/SessionRegistry.h"

#include "platform/desktop/LockedFile.h"
#include "platform/desktop/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::platform {

namespace {

constexpr qsizetype kMaxEntryBytes = 64 * 1024;
const QString kEntrySuffix = QStringLiteral(".entry");
const QString kSideSuffix = QStringLiteral(".sock");
const QString kNewPrefix = QStringLiteral(".new-");
// A publisher locks its new file straight after making it; one unlocked for longer than this
// was left by a process killed in between.
constexpr qint64 kUnlockedNewFileMs = 10'000;

bool processAlive(long pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray readAllFd(int fd)
{
    QByteArray out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || out.size() + n > kMaxEntryBytes)
            return n == 0 ? out : QByteArray();
        out.append(buf, n);
    }
}

std::uint32_t idFromSequence(std::uint64_t sequence)
{
    // Handles are 32-bit; 0 means none, so the sequence skips it when it wraps.
    return static_cast<std::uint32_t>(sequence % 0xFFFFFFFFu) + 1;
}

} // namespace

PublishedEntry::PublishedEntry(int fd, QString entryPath, QString sidePath, std::uint32_t id)
    : m_fd(fd), m_entryPath(std::move(entryPath)), m_sidePath(std::move(sidePath)), m_id(id)
{
}

PublishedEntry::~PublishedEntry()
{
    // Names first, lock last: while the names exist the entry stays live.
    ::unlink(QFile::encodeName(m_entryPath).constData());
    if (!m_sidePath.isEmpty())
        ::unlink(QFile::encodeName(m_sidePath).constData());
    ::close(m_fd);
}

Result<SessionRegistry> SessionRegistry::open(const QString &kind)
{
    const Result<QString> root = runtimeFolder();
    if (!root)
        return root.status();
    // Whoever could write the folder could remove or replace our entries.
    const Result<QString> folder = privateSubfolder(*root, kind);
    if (!folder)
        return folder.status();
    return SessionRegistry(*folder);
}

QString SessionRegistry::entryPath(std::uint32_t id) const
{
    return QStringLiteral("%1/%2%3").arg(m_folder).arg(id, 8, 16, QLatin1Char('0')).arg(kEntrySuffix);
}

QString SessionRegistry::sidePath(std::uint32_t id) const
{
    return QStringLiteral("%1/%2%3").arg(m_folder).arg(id, 8, 16, QLatin1Char('0')).arg(kSideSuffix);
}

Result<std::uint64_t> SessionRegistry::nextSequence() const
{
    // One counter for the whole session, held only for the increment.
    const QString path = QFileInfo(m_folder).path() + QStringLiteral("/sequence");
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Status<>::failure(QStringLiteral("%1: %2").arg(path, errnoText()));
    std::uint64_t value = 0;
    bool ok = setOfdLock(fd, F_WRLCK, true);
    if (ok) {
        const ssize_t n = ::pread(fd, &value, sizeof value, 0);
        if (n != static_cast<ssize_t>(sizeof value))
            value = 0;
        ++value;
        ok = ::pwrite(fd, &value, sizeof value, 0) == static_cast<ssize_t>(sizeof value);
    }
    const QString error = errnoText();
    ::close(fd);
    if (!ok)
        return Status<>::failure(QStringLiteral("%1: %2").arg(path, error));
    return value;
}

bool SessionRegistry::sweepNewFiles() const
{
    bool publishing = false;
    const QDir dir(m_folder);
    for (const QFileInfo &info : dir.entryInfoList({kNewPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = info.filePath();
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        const bool locked = ofdConflict(fd, F_RDLCK) != F_UNLCK;
        const long pid = info.fileName().section(QLatin1Char('-'), 1, 1).toLong();
        const bool fresh = info.lastModified().msecsTo(QDateTime::currentDateTime()) < kUnlockedNewFileMs;
        if (locked || (processAlive(pid) && fresh))
            publishing = true;
        else if (isSameFile(fd, path))
            ::unlink(QFile::encodeName(path).constData());
        ::close(fd);
    }
    return publishing;
}

void SessionRegistry::sweepLeftovers() const
{
    // Sockets are listed before the new files are looked at: a publisher makes and locks its
    // new file before its socket, so a socket listed here either has its entry by the time
    // it is checked or belongs to a publish still under way, and then none is removed.
    const QStringList sockets = QDir(m_folder).entryList({QStringLiteral("*") + kSideSuffix}, QDir::System | QDir::Files);
    if (sweepNewFiles())
        return;
    for (const QString &name : sockets) {
        bool ok = false;
        const std::uint32_t id = name.left(name.size() - kSideSuffix.size()).toUInt(&ok, 16);
        if (ok && !read(id))
            ::unlink(QFile::encodeName(m_folder + QLatin1Char('/') + name).constData());
    }
}

Result<std::unique_ptr<PublishedEntry>> SessionRegistry::publish(const QByteArray &content,
                                                                 const std::function<Status<>(std::uint32_t)> &prepare)
{
    // What a process killed while publishing left behind, before this publish adds its own.
    sweepLeftovers();
    const QString tmp = QStringLiteral("%1/.new-%2-%3").arg(m_folder).arg(::getpid()).arg(QRandomGenerator::global()->generate64(), 0, 16);
    const int fd = ::open(QFile::encodeName(tmp).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Status<>::failure(QStringLiteral("%1: %2").arg(tmp, errnoText()));
    auto fail = [&](const QString &message) -> Result<std::unique_ptr<PublishedEntry>> {
        ::unlink(QFile::encodeName(tmp).constData());
        ::close(fd);
        return Status<>::failure(message);
    };
    if (!setOfdLock(fd, F_WRLCK, false))
        return fail(QStringLiteral("cannot lock %1: %2").arg(tmp, errnoText()));
    // A wrapped counter may meet a live entry; a stale one is reclaimed by read().
    for (int attempt = 0; attempt < 16; ++attempt) {
        const Result<std::uint64_t> sequence = nextSequence();
        if (!sequence)
            return fail(sequence.status().message);
        const std::uint32_t id = idFromSequence(*sequence);
        if (read(id))
            continue;
        QByteArray record(reinterpret_cast<const char *>(&*sequence), sizeof(std::uint64_t));
        record += content;
        if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0 || !writeAll(fd, record))
            return fail(QStringLiteral("cannot write %1: %2").arg(tmp, errnoText()));
        const Status<> prepared = prepare(id);
        if (!prepared)
            return fail(prepared.message);
        const QString path = entryPath(id);
        if (::link(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0) {
            const int err = errno;
            const QString error = errnoText();
            ::unlink(QFile::encodeName(sidePath(id)).constData());
            if (err == EEXIST)
                continue;
            return fail(QStringLiteral("cannot publish %1: %2").arg(path, error));
        }
        ::unlink(QFile::encodeName(tmp).constData());
        return std::make_unique<PublishedEntry>(fd, path, sidePath(id), id);
    }
    return fail(QStringLiteral("no free handle in %1").arg(m_folder));
}

std::optional<RegistryEntry> SessionRegistry::readPath(const QString &path, std::uint32_t id) const
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    std::optional<RegistryEntry> entry;
    if (ofdConflict(fd, F_RDLCK) != F_UNLCK) {
        const QByteArray record = readAllFd(fd);
        if (record.size() >= static_cast<qsizetype>(sizeof(std::uint64_t))) {
            entry = RegistryEntry{id, 0, record.mid(sizeof(std::uint64_t))};
            std::memcpy(&entry->sequence, record.constData(), sizeof(std::uint64_t));
        }
    } else if (isSameFile(fd, path)) {
        // Its owner died without removing it.
        ::unlink(QFile::encodeName(path).constData());
        ::unlink(QFile::encodeName(sidePath(id)).constData());
    }
    ::close(fd);
    return entry;
}

std::optional<RegistryEntry> SessionRegistry::read(std::uint32_t id) const
{
    if (id == 0)
        return std::nullopt;
    return readPath(entryPath(id), id);
}

std::vector<RegistryEntry> SessionRegistry::readAll() const
{
    std::vector<RegistryEntry> entries;
    const QStringList names = QDir(m_folder).entryList({QStringLiteral("*") + kEntrySuffix}, QDir::Files | QDir::System);
    for (const QString &name : names) {
        bool ok = false;
        const std::uint32_t id = name.left(name.size() - kEntrySuffix.size()).toUInt(&ok, 16);
        if (!ok || id == 0)
            continue;
        if (auto entry = readPath(m_folder + QLatin1Char('/') + name, id))
            entries.push_back(std::move(*entry));
    }
    std::sort(entries.begin(), entries.end(), [](const RegistryEntry &a, const RegistryEntry &b) { return a.sequence < b.sequence; });
    return entries;
}

} // namespace quorvel::platform
