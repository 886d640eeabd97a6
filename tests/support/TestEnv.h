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

// A temporary folder that also becomes $XDG_CONFIG_HOME, $XDG_STATE_HOME and
// $QUORVEL_REGISTRY's folder while it lives, so that no test touches the user's files; the
// session bus is unset for as long, so that no secret reaches the user's keyring either.
class ScopedUserDirs {
public:
    ScopedUserDirs();
    ~ScopedUserDirs();
    ScopedUserDirs(const ScopedUserDirs &) = delete;
    ScopedUserDirs &operator=(const ScopedUserDirs &) = delete;

    QString path() const { return m_dir.path(); }
    QString registryFile() const { return m_dir.filePath("registry.sqlite3"); }

private:
    QTemporaryDir m_dir;
    std::optional<ScopedEnv> m_env[4];
};

} // namespace quorvel::test
