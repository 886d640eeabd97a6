// Sets (or, with a null value, unsets) an environment variable for the life of the object,
// so that a test leaves the environment as it found it; the system zone likewise.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace quorvel::test {

class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        value ? void(qputenv(name, value)) : void(qunsetenv(name));
    }
    ~ScopedEnv() { m_had ? void(qputenv(m_name, m_old)) : void(qunsetenv(m_name)); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Points the process at another system zone (TZ) for the life of the object.
class ScopedSystemZone {
public:
    explicit ScopedSystemZone(const char *tz) : m_env("TZ", tz) { tzset(); }
    ~ScopedSystemZone() { tzset(); }

private:
    ScopedEnv m_env;
};

} // namespace quorvel::test
