#include "core/TimeZones.h"

#include "core/Instant.h"
#include "platform/time/TimeZoneSource.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <string_view>

namespace quorvel::core {

namespace {

using std::chrono::minutes;

// The year the catalogue's rules are derived for: the year of its first use. The system's
// own record is derived for the same year, so that the two still match after New Year.
int catalogueYear()
{
    static const int year = QDate::currentDate().year();
    return year;
}

const QList<platform::ZoneCatalogueEntry> &catalogue()
{
    // Read once: the list of zones does not change while the program runs.
    static const QList<platform::ZoneCatalogueEntry> zones = platform::loadZoneCatalogue(catalogueYear());
    return zones;
}

// Clocks in another zone ask for their entry by key every second: the entries are kept as
// handed out (their strings shared, not converted again) and found by hash.
struct ZoneIndex {
    QList<ZoneInfo> entries;
    QHash<QString, int> byKey;  // the first entry of a key, as a walk would find it
};

const ZoneIndex &zoneIndex()
{
    static const ZoneIndex index = [] {
        ZoneIndex built;
        for (const platform::ZoneCatalogueEntry &z : catalogue()) {
            if (!built.byKey.contains(z.keyName))
                built.byKey.insert(z.keyName, int(built.entries.size()));
            built.entries.append(ZoneInfo{z.keyName, z.displayName, z.rules, QString::fromLatin1(z.ianaId)});
        }
        return built;
    }();
    return index;
}

// Comparisons of instants treat values within 0.1 ms as equal.
constexpr Days kTolerance(1e-4 / 86400.0);

// The local wall time of the transition a rule gives in a year, if it gives one.
std::optional<LocalTime> transitionDate(const SYSTEMTIME &rule, int year)
{
    if (rule.wMonth < 1 || rule.wMonth > 12)
        return std::nullopt;
    int day = 0;
    if (rule.wYear == 0) {
        if (rule.wDay < 1 || rule.wDay > 5 || rule.wDayOfWeek > 6)
            return std::nullopt;
        const int firstWeekday = dayOfWeek(julianDayNumber(year, rule.wMonth, 1));
        day = 1 + (rule.wDayOfWeek - firstWeekday + 7) % 7 + (rule.wDay - 1) * 7;
        while (day > daysInMonth(year, rule.wMonth))
            day -= 7;
    } else if (rule.wYear == year) {
        if (rule.wDay < 1 || rule.wDay > daysInMonth(year, rule.wMonth))
            return std::nullopt;
        day = rule.wDay;
    } else {
        return std::nullopt;
    }
    return LocalTime::encode(year, rule.wMonth, day, rule.wHour, rule.wMinute, rule.wSecond, rule.wMilliseconds);
}

bool atOrAfter(UtcTime a, UtcTime b) { return a >= b - kTolerance; }

int findIndex(auto matches)
{
    const auto &zones = catalogue();
    for (qsizetype i = 0; i < zones.size(); ++i)
        if (matches(zones[i]))
            return int(i);
    return -1;
}

// A name field up to its first NUL (all 32 units when it has none), without copying it.
std::u16string_view nameView(const char16_t (&name)[32])
{
    return std::u16string_view(name, size_t(std::find(std::begin(name), std::end(name), u'\0') - std::begin(name)));
}

bool sameRules(const TIME_ZONE_INFORMATION &a, const TIME_ZONE_INFORMATION &b)
{
    return a.Bias == b.Bias && a.StandardBias == b.StandardBias && a.DaylightBias == b.DaylightBias &&
           a.StandardDate == b.StandardDate && a.DaylightDate == b.DaylightDate &&
           nameView(a.StandardName) == nameView(b.StandardName);
}

// The system zone's record and the catalogue entry it matches, if any, and its record for
// the other year last asked for.
struct SystemZone {
    std::optional<TIME_ZONE_INFORMATION> rules;
    QString matchedKey;  // empty: it matches no catalogue zone
    TIME_ZONE_INFORMATION matchedRules{};
    int otherYear = 0;
    std::optional<TIME_ZONE_INFORMATION> otherYearRules;
};

// The catalogue entry the system's record equals. Records carry their key as the standard
// name, so only the entry of the system zone's own key can match: that one entry is
// derived, never the whole catalogue (a local clock needs no more).
void matchCatalogue(SystemZone &s)
{
    const QString key = platform::systemZoneKeyName();
    if (!s.rules || key.isEmpty())
        return;
    if (const auto entry = platform::catalogueRules(key, catalogueYear()); entry && sameRules(*entry, *s.rules)) {
        s.matchedKey = key;
        s.matchedRules = *entry;
    }
}

// Deriving the records only changes with the system zone, so they are kept until that
// changes (local clocks ask every second). Used from the GUI thread only, like the rest of
// the engine.
SystemZone &systemZone()
{
    static platform::SystemZoneWatch watch;
    static SystemZone cached;
    if (watch.changed()) {
        cached = SystemZone{};
        cached.rules = platform::systemZoneRecord(catalogueYear());
        matchCatalogue(cached);
    }
    return cached;
}

} // namespace

int ZoneCount() { return int(catalogue().size()); }

ZoneInfo ZoneAt(int index)
{
    const auto &zones = zoneIndex().entries;
    return index >= 0 && index < zones.size() ? zones[index] : ZoneInfo{};
}

int FindZoneByKeyName(const QString &key) { return zoneIndex().byKey.value(key, -1); }

int FindZoneByDisplayName(const QString &name)
{
    return findIndex([&](const platform::ZoneCatalogueEntry &z) { return z.displayName == name; });
}

int findZoneByUserName(const QString &name)
{
    const int byKey = findIndex([&](const platform::ZoneCatalogueEntry &z) {
        return z.keyName.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (byKey >= 0)
        return byKey;
    const QByteArray iana = platform::ianaIdNamed(name);
    return iana.isEmpty() ? -1 : FindZoneByKeyName(platform::windowsKeyForIana(iana));
}

QString ZoneDisplayNameOf(const QString &key) { return ZoneAt(FindZoneByKeyName(key)).displayName; }

QString ZoneKeyNameOf(const QString &displayName) { return ZoneAt(FindZoneByDisplayName(displayName)).keyName; }

bool FillZoneDisplayList(QStringList &list)
{
    list.clear();
    QList<const platform::ZoneCatalogueEntry *> order;
    for (const auto &z : catalogue())
        order.append(&z);
    std::stable_sort(order.begin(), order.end(), [](auto *a, auto *b) {
        if (a->rules.Bias != b->rules.Bias)
            return a->rules.Bias > b->rules.Bias;
        return QString::compare(a->displayName, b->displayName, Qt::CaseSensitive) < 0;
    });
    for (const auto *z : order)
        list.append(z->displayName);
    return false;
}

std::optional<DaylightPeriod> daylightPeriodOf(const TIME_ZONE_INFORMATION &z, int year)
{
    if (!z.hasDaylightRules())
        return std::nullopt;
    const std::optional<LocalTime> daylightStart = transitionDate(z.DaylightDate, year);
    const std::optional<LocalTime> standardStart = transitionDate(z.StandardDate, year);
    if (!daylightStart || !standardStart)
        return std::nullopt;
    // Each transition is stated in the wall time in force before it.
    return DaylightPeriod{utcTimeOf(*daylightStart, minutes(z.Bias + z.StandardBias)),
                          utcTimeOf(*standardStart, minutes(z.Bias + z.DaylightBias))};
}

bool inDaylightPeriod(const std::optional<DaylightPeriod> &p, UtcTime utc)
{
    if (!p)
        return false;
    if (p->start < p->end)  // northern pattern
        return atOrAfter(utc, p->start) && !atOrAfter(utc, p->end);
    return !(atOrAfter(utc, p->end) && !atOrAfter(utc, p->start));
}

LocalTime zoneTimeIn(const TIME_ZONE_INFORMATION &rules, const std::optional<DaylightPeriod> &p, UtcTime utc)
{
    if (!p)
        return localTimeOf(utc, minutes(rules.Bias));
    const int32_t extra = inDaylightPeriod(p, utc) ? rules.DaylightBias : rules.StandardBias;
    return localTimeOf(utc, minutes(rules.Bias + extra));
}

LocalTime ConvertUtcToZoneTime(const TIME_ZONE_INFORMATION &rules, UtcTime utc)
{
    return zoneTimeIn(rules, daylightPeriodOf(rules, decodeInstant(utc).wYear), utc);
}

bool IsDaylightTime(const TIME_ZONE_INFORMATION &rules, UtcTime utc)
{
    return inDaylightPeriod(daylightPeriodOf(rules, decodeInstant(utc).wYear), utc);
}

bool FindLocalZone(QString &keyName, TIME_ZONE_INFORMATION &rules)
{
    keyName.clear();
    rules = {};
    const SystemZone &s = systemZone();
    if (s.matchedKey.isEmpty())
        return false;
    keyName = s.matchedKey;
    rules = s.matchedRules;
    return true;
}

TIME_ZONE_INFORMATION systemZoneRules() { return systemZone().rules.value_or(TIME_ZONE_INFORMATION{}); }

TIME_ZONE_INFORMATION zoneRulesForYear(int index, int year)
{
    const ZoneInfo z = ZoneAt(index);
    if (year == catalogueYear() || z.keyName.isEmpty())
        return z.rules;
    return platform::zoneRecordForIana(z.ianaName.toLatin1(), year, z.keyName, platform::daylightNameForKey(z.keyName))
        .value_or(TIME_ZONE_INFORMATION{});
}

TIME_ZONE_INFORMATION localZoneRulesForYear(int year, QString *keyName)
{
    SystemZone &s = systemZone();
    if (keyName)
        *keyName = s.matchedKey;
    if (year == catalogueYear())
        return s.matchedKey.isEmpty() ? s.rules.value_or(TIME_ZONE_INFORMATION{}) : s.matchedRules;
    // A clock still running after New Year asks every second: the record is kept.
    if (s.otherYear != year) {
        s.otherYearRules = platform::systemZoneRecord(year);
        s.otherYear = year;
    }
    return s.otherYearRules.value_or(TIME_ZONE_INFORMATION{});
}

} // namespace quorvel::core
