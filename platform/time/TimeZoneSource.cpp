#include "platform/time/TimeZoneSource.h"

#include "platform/time/FileChangeWatch.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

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
    // Only a zone whose negative saving is in force as the year begins (Dublin's winter) is
    // read so; a negative period within the year (Morocco's Ramadan) is no winter and stays
    // a daylight period with a negative saving, as Windows keeps Casablanca at UTC+01:00.
    DaylightSaving(const QTimeZone &tz, const QDateTime &from, const QTimeZone::OffsetDataList &transitions)
        : m_negative(std::min(tz.daylightTimeOffset(from), 0))
    {
        if (m_negative == 0)
            return;
        for (const QTimeZone::OffsetData &t : transitions)
            m_negative = std::min(m_negative, t.daylightTimeOffset);
    }

    // Seconds ahead of standard time, from Qt's daylight offset of a period.
    int of(int daylightTimeOffset) const
    {
        if (m_negative == 0)
            return daylightTimeOffset;  // as tzdata states it: Ramadan is a daylight period going back
        if (daylightTimeOffset < 0)
            return 0;
        return daylightTimeOffset == 0 ? -m_negative : daylightTimeOffset;
    }

private:
    int m_negative;
};

// Qt's CLDR table names some zones by their older IANA names ("Asia/Calcutta"), while
// tzdata lists the current ones ("Asia/Kolkata") and keeps the old as links. This index
// of tzdata's names groups every name with the names of the same zone. It is read from
// tzdata's own index, tzdata.zi ("Z NAME" for a zone, "L TARGET NAME" for a link), which
// costs a read of one file; a tree without one is walked, following its links.
class ZoneinfoIndex {
public:
    ZoneinfoIndex()
    {
        const QString root = QDir(qEnvironmentVariable("TZDIR", QStringLiteral("/usr/share/zoneinfo"))).canonicalPath();
        if (!readTzdataIndex(root + QStringLiteral("/tzdata.zi")))
            walk(root);
    }

    const QList<QByteArray> &names() const { return m_names; }
    QByteArray named(const QString &name) const { return m_byFoldedName.value(name.toCaseFolded()); }
    QByteArray canonical(const QByteArray &id) const { return m_canonical.value(id, id); }
    QList<QByteArray> sameZone(const QByteArray &id) const { return m_group.value(canonical(id)); }

private:
    void add(const QByteArray &name, const QByteArray &canonical)
    {
        m_names.append(name);
        m_byFoldedName.insert(QString::fromLatin1(name).toCaseFolded(), name);
        m_canonical.insert(name, canonical);
        m_group[canonical].append(name);
    }

    bool readTzdataIndex(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = f.readAll();
        for (qsizetype at = 0; at < text.size();) {
            qsizetype end = text.indexOf('\n', at);
            end = end < 0 ? text.size() : end;
            const QByteArrayView line = QByteArrayView(text).sliced(at, end - at);
            at = end + 1;
            if (!line.startsWith("Z ") && !line.startsWith("L "))
                continue;
            const QList<QByteArray> f = line.toByteArray().split(' ');
            if (f[0] == "Z" && f.size() > 1)
                add(f[1], f[1]);
            else if (f[0] == "L" && f.size() == 3)
                add(f[2], f[1]);
        }
        return !m_names.isEmpty();
    }

    void walk(const QString &root)
    {
        static const QRegularExpression zoneName(QStringLiteral("^[A-Z][A-Za-z0-9_+\\-]*(/[A-Za-z0-9_+\\-]+)*$"));
        QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = path.mid(root.size() + 1);
            if (!zoneName.match(name).hasMatch())
                continue;
            const QString target = QFileInfo(path).canonicalFilePath();
            if (target.startsWith(root + QLatin1Char('/')))
                add(name.toLatin1(), target.mid(root.size() + 1).toLatin1());
        }
    }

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
    // The tzdata index costs more than the rest of a local clock's start: it is read only
    // for a name that Qt's table lacks.
    if (!key.isEmpty())
        return QString::fromLatin1(key);
    for (const QByteArray &alias : zoneinfo().sameZone(ianaId)) {
        key = QTimeZone::ianaIdToWindowsId(alias);
        if (!key.isEmpty())
            break;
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

std::optional<TIME_ZONE_INFORMATION> catalogueRules(const QString &keyName, int year)
{
    // Qt's default zone of a key is tzdata's current zone or a link to it, so its rules are
    // the same; tzdata's index is read only where tzdata lacks Qt's name.
    const QString daylight = daylightNameForKey(keyName);
    if (auto rules = zoneRecordForIana(QTimeZone::windowsIdToDefaultIanaId(keyName.toLatin1()), year, keyName, daylight))
        return rules;
    return zoneRecordForIana(catalogueIanaId(keyName), year, keyName, daylight);
}

QByteArray catalogueIanaId(const QString &keyName)
{
    return zoneinfo().canonical(QTimeZone::windowsIdToDefaultIanaId(keyName.toLatin1()));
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
        const QString keyName = QString::fromLatin1(key);
        const auto rules = catalogueRules(keyName, year);
        if (!rules)
            continue;
        const QByteArray iana = catalogueIanaId(keyName);
        QString display = offsetText(rules->Bias) + readableName(keyName, iana);
        if (displayNames.contains(display))
            display += QStringLiteral(" [%1]").arg(keyName);
        displayNames.insert(display);
        zones.append(ZoneCatalogueEntry{keyName, display, *rules, iana});
    }
    return zones;
}

QByteArray systemZoneId()
{
    // glibc reads TZ=":/path" and TZ="/path" as a zone file; Qt knows only names. A file
    // in the zoneinfo tree (or a link into it) is named by its place there.
    QByteArray tz = qgetenv("TZ");
    if (tz.startsWith(':'))
        tz.remove(0, 1);
    if (!tz.startsWith('/'))
        return QTimeZone::systemTimeZoneId();
    const QString root = QDir(qEnvironmentVariable("TZDIR", QStringLiteral("/usr/share/zoneinfo"))).canonicalPath();
    const QString target = QFileInfo(QFile::decodeName(tz)).canonicalFilePath();
    return target.startsWith(root + QLatin1Char('/')) ? target.mid(root.size() + 1).toLatin1() : QByteArray();
}

QString systemZoneKeyName() { return windowsKeyForIana(systemZoneId()); }

std::optional<TIME_ZONE_INFORMATION> systemZoneRecord(int year)
{
    const QByteArray id = systemZoneId();
    if (id.isEmpty())
        return std::nullopt;
    const QString key = windowsKeyForIana(id);
    return zoneRecordForIana(id, year, key, key.isEmpty() ? QString() : daylightNameForKey(key));
}

namespace {

// What identifies a file's content for a change check: a replaced link or a rewritten
// file differs in one of these.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    bool operator==(const FileStamp &o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

FileStamp stampOf(const struct stat &st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }

// The link itself (a new target is a new link) and the file it reaches.
std::pair<FileStamp, FileStamp> zoneFileStamps(const char *path)
{
    struct stat link {}, file {};
    std::pair<FileStamp, FileStamp> s;
    if (::lstat(path, &link) == 0)
        s.first = stampOf(link);
    if (::stat(path, &file) == 0)
        s.second = stampOf(file);
    return s;
}

int64_t monotonicSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return int64_t(t.tv_sec);
}

// The file the zone is read from: TZ's own file, else the system's; empty when TZ names a
// zone, which reads a file of the tree that changes only with the tzdata package.
std::string zoneFileOf(const std::optional<std::string> &tz)
{
    std::string file = tz.value_or("/etc/localtime");
    if (!file.empty() && file.front() == ':')
        file.erase(0, 1);
    return !file.empty() && file.front() == '/' ? file : std::string();
}

} // namespace

struct SystemZoneWatch::State {
    bool looked = false;
    std::optional<std::string> tz;
    std::string file;
    std::unique_ptr<FileChangeWatch> watch;  // none where the kernel gives no notifications
    // Where there is no watch: the file's stamps, looked at once a second at most.
    std::pair<FileStamp, FileStamp> stamps;
    int64_t lookedAt = 0;

    void follow(const std::optional<std::string> &value)
    {
        looked = true;
        tz = value;
        file = zoneFileOf(value);
        watch = file.empty() ? nullptr : std::make_unique<FileChangeWatch>(QByteArray::fromStdString(file));
        if (watch && !watch->ok())
            watch.reset();
        stamps = file.empty() || watch ? std::pair<FileStamp, FileStamp>{} : zoneFileStamps(file.c_str());
        lookedAt = monotonicSeconds();
    }

    bool stampsChanged()
    {
        const int64_t now = monotonicSeconds();
        if (now - lookedAt < 1)
            return false;
        lookedAt = now;
        const auto before = std::exchange(stamps, zoneFileStamps(file.c_str()));
        return before != stamps;
    }
};

SystemZoneWatch::SystemZoneWatch() : m_state(std::make_unique<State>()) {}
SystemZoneWatch::~SystemZoneWatch() = default;

bool SystemZoneWatch::changed()
{
    State &s = *m_state;
    const char *tz = std::getenv("TZ");
    if (!s.looked || (tz ? !s.tz || *s.tz != tz : s.tz.has_value())) {
        s.follow(tz ? std::optional<std::string>(tz) : std::nullopt);
        return true;
    }
    if (s.file.empty())
        return false;
    if (!s.watch)
        return s.stampsChanged();
    const bool changed = s.watch->changed();
    if (!s.watch->ok())  // no longer notified: the stamps from here on
        s.follow(s.tz);
    return changed;
}

} // namespace quorvel::platform
