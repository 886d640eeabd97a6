// Time zones for clocks: the zone catalogue, zone-time conversion by a rules record,
// and finding the computer's own zone in the catalogue.
#pragma once

#include "core/Instant.h"
#include "platform/ZoneRecords.h"

#include <QString>
#include <QStringList>

namespace quorvel {

// A catalogue entry.
struct ZoneInfo {
    QString keyName;
    QString displayName;
    TIME_ZONE_INFORMATION rules;
};

// The catalogue is read once, on first use, for the current year.
int ZoneCount();
ZoneInfo ZoneAt(int index);  // an empty entry for an index out of range
int FindZoneByKeyName(const QString &key);
int FindZoneByDisplayName(const QString &name);
QString ZoneDisplayNameOf(const QString &key);
QString ZoneKeyNameOf(const QString &displayName);
// Display names by Bias descending (westernmost first), ties by display name. Always false.
bool FillZoneDisplayList(QStringList &list);

// Local time of a zone at a UTC instant, and whether daylight time is in effect.
Instant ConvertUtcToZoneTime(const TIME_ZONE_INFORMATION &rules, Instant utc);
bool IsDaylightTime(const TIME_ZONE_INFORMATION &rules, Instant utc);

// The first catalogue zone whose rules equal the system's current zone. False, with an
// empty key and all-zero rules, when the system zone cannot be read or matches none.
bool FindLocalZone(QString &keyName, TIME_ZONE_INFORMATION &rules);

// The system's own zone record even when it matches no catalogue zone (a POSIX TZ
// string, a zone without a Windows name); all-zero rules when it cannot be read.
TIME_ZONE_INFORMATION SystemZoneRules();

} // namespace quorvel
