#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>

namespace quorvel::test {

namespace {
const char *const kVars[] = {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "QUORVEL_REGISTRY"};

QString envOr(const char *name, const QString &fallback)
{
    const char *v = std::getenv(name);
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
    static_assert(std::size(kVars) == kVariables);
    const QString values[kVariables] = {m_dir.filePath("config"), m_dir.filePath("state"), dataFolder(), registryFile()};
    for (int i = 0; i < kVariables - 1; ++i)  // the folders; the registry file comes last
        QDir().mkpath(values[i]);
    for (int i = 0; i < kVariables; ++i) {
        m_had[i] = qEnvironmentVariableIsSet(kVars[i]);
        m_saved[i] = qgetenv(kVars[i]);
        qputenv(kVars[i], values[i].toLocal8Bit());
    }
}

ScopedUserDirs::~ScopedUserDirs()
{
    for (int i = 0; i < kVariables; ++i) {
        if (m_had[i])
            qputenv(kVars[i], m_saved[i]);
        else
            qunsetenv(kVars[i]);
    }
}

} // namespace quorvel::test
