#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

namespace quorvel::test {

namespace {
QString envOr(const char *name, const QString &fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? QString::fromLocal8Bit(v) : fallback;
}
} // namespace

QString sourceDir() { return envOr("QUORVEL_SOURCE_DIR", QStringLiteral(QUORVEL_SOURCE_DIR_DEFAULT)); }
QString binDir() { return envOr("QUORVEL_BIN_DIR", QStringLiteral(QUORVEL_BIN_DIR_DEFAULT)); }

ScopedUserDirs::ScopedUserDirs()
{
    const struct {
        const char *name;
        QString path;
    } vars[] = {{"XDG_CONFIG_HOME", m_dir.filePath("config")},
                {"XDG_STATE_HOME", m_dir.filePath("state")},
                {"QUORVEL_REGISTRY", m_dir.filePath("registry.sqlite3")}};
    QDir().mkpath(vars[0].path);
    QDir().mkpath(vars[1].path);
    for (int i = 0; i < 3; ++i)
        m_env[i].emplace(vars[i].name, QFile::encodeName(vars[i].path).constData());
    m_env[3].emplace("DBUS_SESSION_BUS_ADDRESS", nullptr);
}

ScopedUserDirs::~ScopedUserDirs() = default;

} // namespace quorvel::test
