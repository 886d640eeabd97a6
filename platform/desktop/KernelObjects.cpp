// Named mutexes and shared memory over lock files in the runtime folder.
#include "platform/desktop/KernelObjects.h"

#include "platform/desktop/LockedFile.h"
#include "platform/desktop/RuntimeFolder.h"

#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::platform {

namespace {

Result<QString, KernelStatus> objectPath(const QString &prefix, const QString &name)
{
    const Result<QString> folder = runtimeFolder();
    if (!folder)
        return KernelStatus{KernelObjectError::Failed, folder.status().message};
    const QString file = objectFileName(prefix, name);
    if (file.isEmpty())
        return KernelStatus{KernelObjectError::Failed, QStringLiteral("invalid object name \"%1\"").arg(name)};
    return *folder + QLatin1Char('/') + file;
}

const QString kMutexPrefix = QStringLiteral("mutex-");
const QString kMappingPrefix = QStringLiteral("mmf-");

} // namespace

MutexHandle::MutexHandle(std::unique_ptr<LockedFile> file) : m_file(std::move(file)) {}
MutexHandle::~MutexHandle() = default;

Result<std::unique_ptr<MutexHandle>, KernelStatus> CreateMutexA(const QString &name)
{
    const auto path = objectPath(kMutexPrefix, name);
    if (!path)
        return path.status();
    auto file = LockedFile::acquire(*path, LockedFile::Mode::Exclusive, true);
    if (!file)
        return file.status();
    return std::make_unique<MutexHandle>(std::move(*file));
}

KernelStatus OpenMutexA(const QString &name)
{
    const auto path = objectPath(kMutexPrefix, name);
    if (!path)
        return path.status();
    if (LockedFile::isHeld(*path))
        return {};
    return {KernelObjectError::NotFound, QStringLiteral("no process holds the mutex \"%1\"").arg(name)};
}

MappingHandle::MappingHandle(std::unique_ptr<LockedFile> file, std::size_t size) : m_file(std::move(file)), m_size(size) {}
MappingHandle::~MappingHandle() = default;

int MappingHandle::fd() const
{
    return m_file->fd();
}

MappedView::~MappedView()
{
    ::munmap(m_data, m_size);
}

Result<std::unique_ptr<MappingHandle>, KernelStatus> CreateFileMappingA(const QString &name, std::size_t size)
{
    if (size == 0)
        return KernelStatus{KernelObjectError::Failed, QStringLiteral("a mapping of zero bytes")};
    const auto path = objectPath(kMappingPrefix, name);
    if (!path)
        return path.status();
    // The exclusive lock makes creation atomic; shared afterwards, so that openers can join.
    auto file = LockedFile::acquire(*path, LockedFile::Mode::Exclusive, true);
    if (!file)
        return file.status();
    const int fd = (*file)->fd();
    // A file a dead holder left is reclaimed: emptied first, so the new object reads zeros.
    if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0)
        return KernelStatus{KernelObjectError::Failed, QStringLiteral("cannot size %1: %2").arg(*path, errnoText())};
    if (!(*file)->downgrade())
        return KernelStatus{KernelObjectError::Failed, QStringLiteral("cannot share %1: %2").arg(*path, errnoText())};
    return std::make_unique<MappingHandle>(std::move(*file), size);
}

Result<std::unique_ptr<MappingHandle>, KernelStatus> OpenFileMappingA(const QString &name)
{
    const auto path = objectPath(kMappingPrefix, name);
    if (!path)
        return path.status();
    auto file = LockedFile::acquire(*path, LockedFile::Mode::Shared, false);
    if (!file) {
        // A creator still holds it exclusively while it sizes the file: not ready yet.
        if (file.status().code == KernelObjectError::AlreadyExists)
            return KernelStatus{KernelObjectError::NotFound, QStringLiteral("the mapping \"%1\" is being made").arg(name)};
        return file.status();
    }
    if (!(*file)->othersHold())
        return KernelStatus{KernelObjectError::NotFound, QStringLiteral("no process holds the mapping \"%1\"").arg(name)};
    struct stat st {};
    if (::fstat((*file)->fd(), &st) != 0 || st.st_size <= 0)
        return KernelStatus{KernelObjectError::Failed, QStringLiteral("cannot size %1: %2").arg(*path, errnoText())};
    return std::make_unique<MappingHandle>(std::move(*file), static_cast<std::size_t>(st.st_size));
}

Result<std::unique_ptr<MappedView>, KernelStatus> MapViewOfFile(const MappingHandle &mapping, bool writable)
{
    void *data = ::mmap(nullptr, mapping.size(), writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED,
                        mapping.fd(), 0);
    if (data == MAP_FAILED)
        return KernelStatus{KernelObjectError::Failed, QStringLiteral("cannot map a view: %1").arg(errnoText())};
    return std::make_unique<MappedView>(data, mapping.size());
}

} // namespace quorvel::platform
