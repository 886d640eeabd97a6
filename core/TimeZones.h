// Time zones for clocks: the zone catalogue, zone-time conversion by a rules record,
// and finding the computer's own zone in the catalogue.
#pragma once

#include "time/Time.h"
#include "platform/time/ZoneRecords.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quorvel::core {

// The platform's broken-down time and zone-rules records, as the published operations name them.
using platform::SYSTEMTIME;
using platform::TIME_ZONE_INFORMATION;

// A catalogue entry.
struct ZoneInfo {
    QString keyName;
    QString displayName;
    TIME_ZONE_INFORMATION rules;
    QString ianaName;  // the canonical tzdata zone of the rules: "Asia/Tokyo"
};

// The catalogue is read once, on first use, for the current year.
int ZoneCount();
ZoneInfo ZoneAt(int index);  // an empty entry for an index out of range
int FindZoneByKeyName(const QString &key);
int FindZoneByDisplayName(const QString &name);
// The zone a user names, by its key name or by an IANA zone that maps to its key, either
// in any case ("tokyo standard time", "asia/tokyo"); -1 when none.
int findZoneByUserName(const QString &name);
QString ZoneDisplayNameOf(const QString &key);
QString ZoneKeyNameOf(const QString &displayName);
// Display names by Bias descending (westernmost first), ties by display name. Always false.
bool FillZoneDisplayList(QStringList &list);

// Local time of a zone at a UTC instant, and whether daylight time is in effect.
LocalTime ConvertUtcToZoneTime(const TIME_ZONE_INFORMATION &rules, UtcTime utc);
bool IsDaylightTime(const TIME_ZONE_INFORMATION &rules, UtcTime utc);

// The same in two steps, for callers that format many moments of one year: the UTC
// instants at which daylight time starts and ends in a year (nothing when the zone has
// no daylight rules or a rule gives no date that year), then the zone time by them.
struct DaylightPeriod {
    UtcTime start;
    UtcTime end;
};
std::optional<DaylightPeriod> daylightPeriodOf(const TIME_ZONE_INFORMATION &rules, int year);
bool inDaylightPeriod(const std::optional<DaylightPeriod> &period, UtcTime utc);
LocalTime zoneTimeIn(const TIME_ZONE_INFORMATION &rules, const std::optional<DaylightPeriod> &period, UtcTime utc);

// The first catalogue zone whose rules equal the system's current zone. False, with an
// empty key and all-zero rules, when the system zone cannot be read or matches none.
bool FindLocalZone(QString &keyName, TIME_ZONE_INFORMATION &rules);

// The system's own zone record even when it matches no catalogue zone (a POSIX TZ
// string, a zone without a Windows name); all-zero rules when it cannot be read.
TIME_ZONE_INFORMATION systemZoneRules();

// The catalogue and the system's record hold the rules of the catalogue's year; a moment
// in another year is shown with that year's rules, derived here. All-zero rules when the
// zone is unknown.
TIME_ZONE_INFORMATION zoneRulesForYear(int index, int year);
// The rules formatLocal shows: the local zone's catalogue entry, else the system's own record;
// *keyName (when given) gets the entry's key, empty when the zone matches none. One look at
// the system zone serves both, since asking for it is the costly part of a local clock.
TIME_ZONE_INFORMATION localZoneRulesForYear(int year, QString *keyName = nullptr);

} // namespace quorvel::core
