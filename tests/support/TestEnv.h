// Test environment helpers: paths of the source and build trees, temporary folders.
#pragma once

#include "tests/support/ScopedEnv.h"

#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace quorvel::test {

// The source tree (for fixtures and data files) and the folder of the executables.
QString sourceDir();
QString binDir();

// Makes a FIFO at path and returns path; throws when it cannot. Nothing writes to it, so
// a reader that opens it as a file would wait for ever.
QString makeFifo(const QString &path);

// A temporary folder that also becomes $XDG_CONFIG_HOME, $XDG_STATE_HOME, $XDG_DATA_HOME,
// $XDG_CACHE_HOME and $QUORVEL_REGISTRY's folder while it lives, so that no test touches the user's files;
// the session bus is unset for as long, so that no secret reaches the user's keyring either.
class ScopedUserDirs {
public:
    ScopedUserDirs();
    ~ScopedUserDirs();
    ScopedUserDirs(const ScopedUserDirs &) = delete;
    ScopedUserDirs &operator=(const ScopedUserDirs &) = delete;

    QString path() const { return m_dir.path(); }
    QString registryFile() const { return m_dir.filePath("registry.sqlite3"); }
    QString dataFolder() const { return m_dir.filePath("data"); }
    QString cacheFolder() const { return m_dir.filePath("cache"); }

private:
    QTemporaryDir m_dir;
    static constexpr size_t kVariables = 6;  // the five above and the session bus
    std::optional<ScopedEnv> m_env[kVariables];
};

} // namespace quorvel::test
