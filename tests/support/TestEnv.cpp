/*
 * Finds the source and build trees, makes FIFOs and gives a test private user folders.
 * ScopedUserDirs creates the folders first, then points the environment variables at them. The
 * environment belongs to the whole process, so nested objects must go in reverse order for the old
 * values to return.
 */
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>

namespace quorvel::test {

namespace {
QString envOr(const char *name, const QString &fallback)
{
    const char *v = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return v && *v ? QString::fromLocal8Bit(v) : fallback;
}
} // namespace

QString sourceDir() { return envOr("QUORVEL_SOURCE_DIR", QStringLiteral(QUORVEL_SOURCE_DIR_DEFAULT)); }
QString binDir() { return envOr("QUORVEL_BIN_DIR", QStringLiteral(QUORVEL_BIN_DIR_DEFAULT)); }

QString makeFifo(const QString &path)
{
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        throw std::runtime_error("cannot make a FIFO");
    return path;
}

ScopedUserDirs::ScopedUserDirs()
{
    const QString folders[] = {m_dir.filePath("config"), m_dir.filePath("state"), dataFolder(), cacheFolder()};
    for (const QString &folder : folders)
        QDir().mkpath(folder);
    const QByteArray values[] = {QFile::encodeName(folders[0]), QFile::encodeName(folders[1]),
                                 QFile::encodeName(folders[2]), QFile::encodeName(folders[3]),
                                 QFile::encodeName(registryFile())};
    // In the order of values above; ScopedEnv keeps just the pointer to a name, which suits
    // literals.
    const char *const names[] = {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "QUORVEL_REGISTRY"};
    static_assert(std::size(names) + 1 == kVariables);
    for (size_t i = 0; i < std::size(names); ++i)
        m_env[i].emplace(names[i], values[i].constData());
    m_env[std::size(names)].emplace("DBUS_SESSION_BUS_ADDRESS", nullptr);
}

// Members go in reverse order: m_env restores the variables before m_dir removes the folder they
// point into.
ScopedUserDirs::~ScopedUserDirs() = default;

} // namespace quorvel::test
