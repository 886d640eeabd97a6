#include "platform/TimeZoneSource.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <algorithm>

namespace quorvel::platform {

namespace {

QDateTime utcStartOfYear(int year) { return QDateTime(QDate(year, 1, 1), QTime(0, 0), QTimeZone::utc()); }

// A recurring rule for the local wall time of a transition. A date in the last seven
// days of its month is "the last" such weekday (5), so the rule stays right in years
// where that weekday occurs four or five times.
SYSTEMTIME recurringRule(const QDateTime &localWall)
{
    const QDate d = localWall.date();
    const QTime t = localWall.time();
    SYSTEMTIME r;
    r.wMonth = uint16_t(d.month());
    r.wDayOfWeek = uint16_t(d.dayOfWeek() % 7);
    r.wDay = uint16_t(d.day() + 7 > d.daysInMonth() ? 5 : (d.day() - 1) / 7 + 1);
    r.wHour = uint16_t(t.hour());
    r.wMinute = uint16_t(t.minute());
    r.wSecond = uint16_t(t.second());
    r.wMilliseconds = uint16_t(t.msec());
    return r;
}

// The wall-clock reading at a UTC instant for a fixed offset, as a zone-less date-time.
QDateTime wallTime(const QDateTime &utc, int offsetSeconds)
{
    const QDateTime shifted = utc.addSecs(offsetSeconds);
    return QDateTime(shifted.date(), shifted.time(), QTimeZone::utc());
}

QString offsetText(int32_t bias)
{
    const int east = -bias;
    const QChar sign = east < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int a = std::abs(east);
    return QStringLiteral("(UTC%1%2:%3) ").arg(sign).arg(a / 60, 2, 10, QLatin1Char('0')).arg(a % 60, 2, 10, QLatin1Char('0'));
}

// "Pacific Standard Time" + "America/Los_Angeles" -> "Pacific (Los Angeles)".
QString readableName(const QString &key, const QByteArray &ianaId)
{
    QString name = key;
    if (name.endsWith(QLatin1String(" Standard Time")))
        name.chop(14);
    const QString id = QString::fromLatin1(ianaId);
    if (!id.startsWith(QLatin1String("Etc/")) && id.contains(QLatin1Char('/'))) {
        QString city = id.section(QLatin1Char('/'), -1);
        city.replace(QLatin1Char('_'), QLatin1Char(' '));
        name += QStringLiteral(" (%1)").arg(city);
    }
    return name;
}

// The daylight saving of a period as Windows models it. tzdata states some zones' lower
// period as a negative saving from a higher standard time (Irish winter, Morocco's
// Ramadan); read so, Dublin would match no zone that keeps its clock. Here the period of
// negative saving is standard time and the others are daylight time by that amount.
class DaylightSaving {
public:
    DaylightSaving(const QTimeZone &tz, const QDateTime &from, const QTimeZone::OffsetDataList &transitions)
        : m_negative(std::min(tz.daylightTimeOffset(from), 0))
    {
        for (const QTimeZone::OffsetData &t : transitions)
            m_negative = std::min(m_negative, t.daylightTimeOffset);
    }

    // Seconds ahead of standard time, from Qt's daylight offset of a period.
    int of(int daylightTimeOffset) const
    {
        if (daylightTimeOffset < 0)
            return 0;
        return daylightTimeOffset == 0 ? -m_negative : daylightTimeOffset;
    }

private:
    int m_negative;
};

// Qt's CLDR table names some zones by their older IANA names ("Asia/Calcutta"), while
// tzdata lists the current ones ("Asia/Kolkata") and keeps the old as links. This index
// of the zoneinfo tree groups every name with the names of the same zone.
class ZoneinfoIndex {
public:
    ZoneinfoIndex()
    {
        const QString root = QDir(qEnvironmentVariable("TZDIR", QStringLiteral("/usr/share/zoneinfo"))).canonicalPath();
        static const QRegularExpression zoneName(QStringLiteral("^[A-Z][A-Za-z0-9_+\\-]*(/[A-Za-z0-9_+\\-]+)*$"));
        QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = path.mid(root.size() + 1);
            if (!zoneName.match(name).hasMatch())
                continue;
            const QString target = QFileInfo(path).canonicalFilePath();
            if (!target.startsWith(root + QLatin1Char('/')))
                continue;
            const QByteArray canonical = target.mid(root.size() + 1).toLatin1();
            m_names.append(name.toLatin1());
            m_byFoldedName.insert(name.toCaseFolded(), name.toLatin1());
            m_canonical.insert(name.toLatin1(), canonical);
            m_group[canonical].append(name.toLatin1());
        }
    }

    const QList<QByteArray> &names() const { return m_names; }
    QByteArray named(const QString &name) const { return m_byFoldedName.value(name.toCaseFolded()); }
    QByteArray canonical(const QByteArray &id) const { return m_canonical.value(id, id); }
    QList<QByteArray> sameZone(const QByteArray &id) const { return m_group.value(canonical(id)); }

private:
    QList<QByteArray> m_names;
    QHash<QString, QByteArray> m_byFoldedName;
    QHash<QByteArray, QByteArray> m_canonical;
    QHash<QByteArray, QList<QByteArray>> m_group;
};

const ZoneinfoIndex &zoneinfo()
{
    static const ZoneinfoIndex index;
    return index;
}

} // namespace

QString daylightNameForKey(const QString &keyName)
{
    QString n = keyName;
    return n.replace(QLatin1String("Standard"), QLatin1String("Daylight"));
}

QString windowsKeyForIana(const QByteArray &ianaId)
{
    QByteArray key = QTimeZone::ianaIdToWindowsId(ianaId);
    for (const QByteArray &alias : zoneinfo().sameZone(ianaId)) {
        if (!key.isEmpty())
            break;
        key = QTimeZone::ianaIdToWindowsId(alias);
    }
    return QString::fromLatin1(key);
}

QByteArray ianaIdNamed(const QString &name) { return zoneinfo().named(name); }

std::optional<TIME_ZONE_INFORMATION> zoneRecordForIana(const QByteArray &ianaId, int year,
                                                       const QString &standardName,
                                                       const QString &daylightName)
{
    const QTimeZone tz(ianaId);
    if (!tz.isValid())
        return std::nullopt;
    TIME_ZONE_INFORMATION r;
    setZoneNameText(r.StandardName, standardName);
    setZoneNameText(r.DaylightName, daylightName);

    const QDateTime from = utcStartOfYear(year);
    const QDateTime to = utcStartOfYear(year + 1).addMSecs(-1);
    const QTimeZone::OffsetDataList transitions = tz.transitions(from, to);
    const DaylightSaving saving(tz, from, transitions);
    const QTimeZone::OffsetData *toDaylight = nullptr;
    const QTimeZone::OffsetData *toStandard = nullptr;
    bool inDaylight = saving.of(tz.daylightTimeOffset(from)) != 0;
    for (const QTimeZone::OffsetData &t : transitions) {
        const bool daylight = saving.of(t.daylightTimeOffset) != 0;
        if (daylight && !inDaylight && !toDaylight)
            toDaylight = &t;
        else if (!daylight && inDaylight && !toStandard)
            toStandard = &t;
        inDaylight = daylight;
    }

    // Only a year with exactly one daylight period fits a pair of recurring rules.
    if (toDaylight && toStandard && transitions.size() == 2) {
        const int daylightSaving = saving.of(toDaylight->daylightTimeOffset);
        const int standard = toDaylight->offsetFromUtc - daylightSaving;
        const int daylightBefore = tz.offsetFromUtc(toStandard->atUtc.addMSecs(-1));
        r.Bias = -standard / 60;
        r.DaylightBias = -daylightSaving / 60;
        r.StandardBias = 0;
        r.DaylightDate = recurringRule(wallTime(toDaylight->atUtc, standard));
        r.StandardDate = recurringRule(wallTime(toStandard->atUtc, daylightBefore));
    } else {
        // No pair of daylight transitions this year (none, or a lone change that a
        // recurring rule cannot describe): the offset in force now, or at the year's
        // end for another year, so that the clock shows the right time today.
        QDateTime at = QDateTime::currentDateTimeUtc();
        if (at < from || at > to)
            at = to;
        r.Bias = -tz.offsetFromUtc(at) / 60;
    }
    return r;
}

QList<ZoneCatalogueEntry> loadZoneCatalogue(int year)
{
    // Qt's zone list leaves out links and the fixed "Etc/GMT+N" zones, which are the only
    // names some Windows keys map to ("Dateline Standard Time" is Etc/GMT+12).
    QList<QByteArray> ids = QTimeZone::availableTimeZoneIds() + zoneinfo().names();
    QSet<QByteArray> keys;
    for (const QByteArray &id : ids) {
        const QByteArray key = QTimeZone::ianaIdToWindowsId(id);
        if (!key.isEmpty())
            keys.insert(key);
    }
    QList<QByteArray> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());

    QList<ZoneCatalogueEntry> zones;
    QSet<QString> displayNames;
    for (const QByteArray &key : sorted) {
        const QByteArray iana = zoneinfo().canonical(QTimeZone::windowsIdToDefaultIanaId(key));
        const QString keyName = QString::fromLatin1(key);
        auto rules = zoneRecordForIana(iana, year, keyName, daylightNameForKey(keyName));
        if (!rules)
            continue;
        QString display = offsetText(rules->Bias) + readableName(keyName, iana);
        if (displayNames.contains(display))
            display += QStringLiteral(" [%1]").arg(keyName);
        displayNames.insert(display);
        zones.append(ZoneCatalogueEntry{keyName, display, *rules, iana});
    }
    return zones;
}

std::optional<TIME_ZONE_INFORMATION> systemZoneRecord(int year)
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (id.isEmpty())
        return std::nullopt;
    const QString key = windowsKeyForIana(id);
    return zoneRecordForIana(id, year, key, key.isEmpty() ? QString() : daylightNameForKey(key));
}

} // namespace quorvel::platform
