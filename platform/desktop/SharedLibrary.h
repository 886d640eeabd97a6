// A shared library loaded by its absolute path, never by a name the loader would search
// for (LD_LIBRARY_PATH, the current folder); unloaded when the object goes.
#pragma once

#include "platform/Status.h"

#include <QString>

#include <memory>

namespace quorvel::platform {

class SharedLibrary {
public:
    // Every symbol resolved at once (RTLD_NOW). keepMapped (RTLD_NODELETE) leaves the code
    // mapped after unloading, for a host where other code may still point into it.
    static Result<std::unique_ptr<SharedLibrary>> load(const QString &absolutePath, bool keepMapped);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary &) = delete;
    SharedLibrary &operator=(const SharedLibrary &) = delete;

    // The exported symbol's address; null when there is none.
    void *symbol(const QString &name) const;
    const QString &path() const { return m_path; }

private:
    SharedLibrary(void *handle, QString path) : m_handle(handle), m_path(std::move(path)) {}
    void *m_handle;
    QString m_path;
};

} // namespace quorvel::platform
