// The system's zone catalogue and current zone, derived from tzdata through Qt.
// Windows zone key names come from the CLDR mapping Qt carries; each rules record is
// derived for one year as a recurring "n-th weekday of a month" rule at the local
// transition time, the way the Windows zone records describe it.
#pragma once

#include "platform/time/ZoneRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace quorvel::platform {

struct ZoneCatalogueEntry {
    QString keyName;      // "Pacific Standard Time"
    QString displayName;  // "(UTC-08:00) Pacific (Los Angeles)"
    TIME_ZONE_INFORMATION rules;
    QByteArray ianaId;    // the tzdata zone the rules come from: "America/Los_Angeles"
};

// The rules record the catalogue holds for a Windows key in a year, derived from the key's
// default IANA zone (catalogueIanaId); nothing when Qt or tzdata does not know it. One
// entry costs what the whole catalogue costs a hundred times over.
std::optional<TIME_ZONE_INFORMATION> catalogueRules(const QString &keyName, int year);
QByteArray catalogueIanaId(const QString &keyName);

// Every Windows zone key that maps to an IANA zone known here, ordered by key name.
QList<ZoneCatalogueEntry> loadZoneCatalogue(int year);

// The rules record of an IANA zone (or POSIX TZ string) for a year, with the given
// names; nothing when the zone is unknown.
std::optional<TIME_ZONE_INFORMATION> zoneRecordForIana(const QByteArray &ianaId, int year,
                                                       const QString &standardName,
                                                       const QString &daylightName);

// The Windows key name an IANA zone maps to; empty when it has none.
QString windowsKeyForIana(const QByteArray &ianaId);

// The IANA zone a user names in any case ("asia/tokyo" is Asia/Tokyo); empty when tzdata
// has no zone of that name.
QByteArray ianaIdNamed(const QString &name);

// The daylight name Windows gives a key: "Standard" replaced by "Daylight".
QString daylightNameForKey(const QString &keyName);

// The IANA id of the system's zone: TZ's zone (a file given as ":/path" or "/path" named by
// its place in the zoneinfo tree), else the one Qt finds; empty when it has no name.
QByteArray systemZoneId();
// Its Windows key name; empty when it has none.
QString systemZoneKeyName();

// The system's current zone as a rules record (names from its Windows key name, empty
// when it has none); nothing when the system's zone cannot be read.
std::optional<TIME_ZONE_INFORMATION> systemZoneRecord(int year);

// Tells whether the system zone may have changed: TZ is compared on every call, and the
// file the zone comes from (TZ's file, else /etc/localtime, which timedatectl replaces) is
// watched through kernel notifications, since a clock asks every second. Where there are
// none, the file is looked at once a second at most (two system calls a look).
class SystemZoneWatch {
public:
    SystemZoneWatch();
    ~SystemZoneWatch();
    // True on the first call and whenever TZ or the zone file differs from the last look.
    bool changed();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace quorvel::platform
