// Named kernel objects of the session: mutexes and shared memory, each a file in the runtime
// folder held with an open-file-description lock for the life of its handle, so that a
// crashed holder never blocks the next start and two simultaneous creators never both win.
#pragma once

#include "platform/Status.h"

#include <QString>

#include <cstddef>
#include <memory>

namespace quorvel::platform {

enum class KernelObjectError {
    None,
    AlreadyExists, // a live process holds an object of that name
    NotFound,      // no live process holds one
    Failed,        // the runtime folder, the name or the file refused; the message says which
};
using KernelStatus = Status<KernelObjectError>;

class LockedFile; // internal

// An owned named mutex; releasing it (destruction) lets the next creator win.
class MutexHandle {
public:
    explicit MutexHandle(std::unique_ptr<LockedFile> file);
    ~MutexHandle();
    MutexHandle(const MutexHandle &) = delete;
    MutexHandle &operator=(const MutexHandle &) = delete;

private:
    std::unique_ptr<LockedFile> m_file;
};

// Creates and owns the mutex, or AlreadyExists when a live process holds it. Atomic: of any
// number of simultaneous callers exactly one gets the handle.
Result<std::unique_ptr<MutexHandle>, KernelStatus> CreateMutexA(const QString &name);

// None when a live process holds the mutex, NotFound otherwise. Only looks: it never takes
// the mutex, not even for a moment, so a creator at the same time is not disturbed.
KernelStatus OpenMutexA(const QString &name);

// A handle on a named shared-memory object of a fixed size. While any handle is open (the
// creator's or an opener's) the object exists and a new creation reports AlreadyExists.
class MappingHandle {
public:
    MappingHandle(std::unique_ptr<LockedFile> file, std::size_t size);
    ~MappingHandle();
    MappingHandle(const MappingHandle &) = delete;
    MappingHandle &operator=(const MappingHandle &) = delete;

    std::size_t size() const { return m_size; }
    int fd() const;

private:
    std::unique_ptr<LockedFile> m_file;
    std::size_t m_size;
};

// A mapped view of a mapping; destruction unmaps it (UnmapViewOfFile).
class MappedView {
public:
    MappedView(void *data, std::size_t size) : m_data(data), m_size(size) {}
    ~MappedView();
    MappedView(const MappedView &) = delete;
    MappedView &operator=(const MappedView &) = delete;

    void *data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    void *m_data;
    std::size_t m_size;
};

// Creates the object with size zero bytes. AlreadyExists when a live handle of that name is
// open anywhere; a file that dead holders left is reclaimed. Atomic like CreateMutexA.
Result<std::unique_ptr<MappingHandle>, KernelStatus> CreateFileMappingA(const QString &name, std::size_t size);

// Opens an object that a live creator made; NotFound otherwise.
Result<std::unique_ptr<MappingHandle>, KernelStatus> OpenFileMappingA(const QString &name);

// Maps the whole object, writable or read-only.
Result<std::unique_ptr<MappedView>, KernelStatus> MapViewOfFile(const MappingHandle &mapping, bool writable);
inline void UnmapViewOfFile(std::unique_ptr<MappedView> &view) { view.reset(); }

} // namespace quorvel::platform
