// Shared helpers for the clock text engine tests.
#pragma once

#include "core/ClockText.h"
#include "core/TimeZones.h"
#include "tests/support/ScopedEnv.h"

#include <QString>
#include <QTimeZone>
#include <ctime>
#include <gtest/gtest.h>

namespace quorvel::test {

using namespace quorvel::core;

inline platform::LocaleFormatter localeNamed(const char *name)
{
    return platform::LocaleFormatter(QLocale(QString::fromLatin1(name)));
}

inline TIME_ZONE_INFORMATION zoneRules(const char *key)
{
    const int i = FindZoneByKeyName(QString::fromLatin1(key));
    EXPECT_GE(i, 0) << key;
    return ZoneAt(i).rules;
}

// ISO "2026-03-04T09:05:00.250" in UTC as an instant.
inline UtcTime utcAt(const char *iso)
{
    QDateTime dt = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
    dt.setTimeZone(QTimeZone::utc());
    EXPECT_TRUE(dt.isValid()) << iso;
    return utcTimeOf(dt);
}

} // namespace quorvel::test
