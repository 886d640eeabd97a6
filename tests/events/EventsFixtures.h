// Shared by the events tests: the fixture calendars.
#pragma once

#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"

#include <QFile>

#include <stdexcept>

namespace quorvel::test {

inline QString eventsFixturePath(const char *name)
{
    return sourceDir() + QStringLiteral("/tests/events/fixtures/") + QLatin1String(name);
}

inline QByteArray eventsFixture(const char *name)
{
    QFile f(eventsFixturePath(name));
    // Throws rather than returning empty bytes, so a missing fixture fails the test that asked for
    // it instead of being read as an empty calendar.
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture");
    return f.readAll();
}

} // namespace quorvel::test
