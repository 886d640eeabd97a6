#include "platform/desktop/SharedLibrary.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace quorvel::platform {

Result<std::unique_ptr<SharedLibrary>> SharedLibrary::load(const QString &absolutePath, bool keepMapped)
{
    // dlopen searches for any name without a slash; a relative one would depend on the
    // current folder. Only an absolute path names one file.
    if (!QDir::isAbsolutePath(absolutePath))
        return Status<>::failure(QStringLiteral("library \"%1\" refused: not an absolute path").arg(absolutePath));
    void *handle = ::dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL | (keepMapped ? RTLD_NODELETE : 0));
    if (!handle)
        return Status<>::failure(QStringLiteral("library %1 did not load: %2").arg(absolutePath, QString::fromLocal8Bit(::dlerror())));
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, absolutePath));
}

SharedLibrary::~SharedLibrary()
{
    ::dlclose(m_handle);
}

void *SharedLibrary::symbol(const QString &name) const
{
    return ::dlsym(m_handle, name.toUtf8().constData());
}

} // namespace quorvel::platform
