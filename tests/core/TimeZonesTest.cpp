// Zone catalogue, zone-time conversion around transitions, and the computer's own zone.
#include "tests/core/EngineFixtures.h"

#include "platform/time/TimeZoneSource.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <cstdio>
#include <type_traits>

using namespace quorvel::platform;

using namespace quorvel::core;

using namespace quorvel;
using namespace quorvel::test;

// A zone's time is read from a UTC instant and is a wall-clock time; a wall-clock time is
// never taken for the instant.
using Rules = const TIME_ZONE_INFORMATION &;
static_assert(std::is_same_v<std::invoke_result_t<decltype(&ConvertUtcToZoneTime), Rules, UtcTime>, LocalTime>);
// These checks run at compile time, so adding an implicit conversion from LocalTime to UtcTime
// breaks the build here.
static_assert(!std::is_invocable_v<decltype(&ConvertUtcToZoneTime), Rules, LocalTime>);
static_assert(!std::is_invocable_v<decltype(&IsDaylightTime), Rules, LocalTime>);

namespace {

// One instant and what a wall clock in the zone shows then. The daylight flag is needed because a
// wall time alone is ambiguous in the hour that repeats in autumn.
struct Transition {
    const char *key;
    const char *utc;
    const char *local;  // expected local wall time
    bool daylight;
};

QString localText(const TIME_ZONE_INFORMATION &rules, UtcTime utc)
{
    // Goes through SYSTEMTIME fields, so the text has whole seconds and milliseconds are left out.
    const SYSTEMTIME t = decodeInstant(ConvertUtcToZoneTime(rules, utc));
    return QDate(t.wYear, t.wMonth, t.wDay).toString("yyyy-MM-dd") + 'T' +
           QTime(t.wHour, t.wMinute, t.wSecond).toString("HH:mm:ss");
}

} // namespace

TEST(ZoneConversion, NorthernAndSouthernTransitions)
{
    // Most rows come in pairs one second apart around a change. In spring 09:59:59 UTC less 8
    // hours is 01:59:59, and 10:00:00 less 7 hours is 03:00:00. In autumn the wall clock goes from
    // 01:59:59 back to 01:00:00 while UTC moves on.
    const Transition cases[] = {
        // Pacific: spring forward 2026-03-08 02:00 PST, fall back 2026-11-01 02:00 PDT.
        {"Pacific Standard Time", "2026-03-08T09:59:59", "2026-03-08T01:59:59", false},
        {"Pacific Standard Time", "2026-03-08T10:00:00", "2026-03-08T03:00:00", true},
        {"Pacific Standard Time", "2026-11-01T08:59:59", "2026-11-01T01:59:59", true},
        {"Pacific Standard Time", "2026-11-01T09:00:00", "2026-11-01T01:00:00", false},
        // Sydney: daylight time ends 2026-04-05 03:00 AEDT and starts 2026-10-04 02:00 AEST.
        {"AUS Eastern Standard Time", "2026-04-04T15:59:59", "2026-04-05T02:59:59", true},
        {"AUS Eastern Standard Time", "2026-04-04T16:00:00", "2026-04-05T02:00:00", false},
        {"AUS Eastern Standard Time", "2026-10-03T15:59:59", "2026-10-04T01:59:59", false},
        {"AUS Eastern Standard Time", "2026-10-03T16:00:00", "2026-10-04T03:00:00", true},
        {"AUS Eastern Standard Time", "2026-01-01T00:00:00", "2026-01-01T11:00:00", true},
        // Central Europe, in a year where the last Sunday of October is the fifth.
        {"W. Europe Standard Time", "2027-10-31T00:59:59", "2027-10-31T02:59:59", true},
        {"W. Europe Standard Time", "2027-10-31T01:00:00", "2027-10-31T02:00:00", false},
        {"W. Europe Standard Time", "2027-03-28T01:00:00", "2027-03-28T03:00:00", true},
        {"Tokyo Standard Time", "2026-07-01T00:00:00", "2026-07-01T09:00:00", false},
    };
    for (const Transition &c : cases) {
        const TIME_ZONE_INFORMATION rules = zoneRules(c.key);
        EXPECT_EQ(localText(rules, utcAt(c.utc)), c.local) << c.key << " at " << c.utc;
        EXPECT_EQ(IsDaylightTime(rules, utcAt(c.utc)), c.daylight) << c.key << " at " << c.utc;
    }
}

TEST(ZoneConversion, LastWeekdayRulesAreDerivedAsTheLast)
{
    const TIME_ZONE_INFORMATION berlin = zoneRules("W. Europe Standard Time");
    // Year 0 marks a rule that recurs yearly: month 3, weekday 0 (Sunday), and 5 for the last such
    // day of the month, at 02:00. Each hour is wall time before the change, hence 2 in March and 3
    // in October.
    EXPECT_EQ(berlin.DaylightDate, (SYSTEMTIME{0, 3, 0, 5, 2, 0, 0, 0}));
    EXPECT_EQ(berlin.StandardDate, (SYSTEMTIME{0, 10, 0, 5, 3, 0, 0, 0}));
    // Bias is the number of minutes added to local time to reach UTC, so UTC+1 is -60.
    // DaylightBias comes on top: -120 in summer, or UTC+2.
    EXPECT_EQ(berlin.Bias, -60);
    EXPECT_EQ(berlin.DaylightBias, -60);
    EXPECT_EQ(zoneNameText(berlin.StandardName), "W. Europe Standard Time");
    EXPECT_EQ(zoneNameText(berlin.DaylightName), "W. Europe Daylight Time");
}

TEST(ZoneConversion, RulesWithoutADateFallBackToTheBias)
{
    TIME_ZONE_INFORMATION r;
    // UTC+2, with another hour in daylight time. July at midnight UTC must read 02:00; 03:00 would
    // mean that the daylight rule was applied although its partner has no valid date.
    r.Bias = -120;
    r.DaylightBias = -60;
    r.StandardDate = SYSTEMTIME{0, 10, 0, 6, 3, 0, 0, 0};  // week 6: no such date
    r.DaylightDate = SYSTEMTIME{0, 3, 0, 5, 2, 0, 0, 0};
    EXPECT_EQ(localText(r, utcAt("2026-07-01T00:00:00")), "2026-07-01T02:00:00");
    EXPECT_FALSE(IsDaylightTime(r, utcAt("2026-07-01T00:00:00")));
    // An absolute date applies only in its own year.
    r.StandardDate = SYSTEMTIME{2026, 10, 0, 25, 3, 0, 0, 0};
    EXPECT_TRUE(IsDaylightTime(r, utcAt("2026-07-01T00:00:00")));
    EXPECT_FALSE(IsDaylightTime(r, utcAt("2027-07-01T00:00:00")));
}

TEST(ZoneCatalogue, EveryZoneAgreesWithTzdataThisYear)
{
    // Zones with no change or one daylight period this year agree with tzdata at every
    // sampled moment; every zone agrees now, which is what a clock shows.
    const int year = QDate::currentDate().year();
    const QDateTime from(QDate(year, 1, 1), QTime(0, 0), QTimeZone::utc());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Minutes east of UTC, from the difference of two day counts times 1440. Rounding is needed
    // because fractions of a day are not exact in floating point.
    const auto offsetOf = [](const TIME_ZONE_INFORMATION &r, const QDateTime &at) {
        const UtcTime u = utcTimeOf(at);
        return int(std::lround((ConvertUtcToZoneTime(r, u).days() - u.days()) * 1440.0));
    };
    int regular = 0;
    for (int i = 0; i < ZoneCount(); ++i) {
        const ZoneInfo z = ZoneAt(i);
        const QTimeZone tz(QTimeZone::windowsIdToDefaultIanaId(z.keyName.toLatin1()));
        ASSERT_TRUE(tz.isValid()) << z.keyName.toStdString();
        // Checked before irregular zones are skipped, so this holds for every zone in the
        // catalogue.
        EXPECT_EQ(offsetOf(z.rules, now), tz.offsetFromUtc(now) / 60) << z.keyName.toStdString();
        // The range stops one second before the next year so that a change at its very start is
        // not counted in this one.
        const auto transitions = tz.transitions(from, from.addYears(1).addSecs(-1));
        if (transitions.size() == 1 || transitions.size() > 2)
            continue;
        ++regular;
        // Samples fall every six hours at half past, 1460 in all, which keeps them off changes
        // made on the full hour. In a leap year the last day is not sampled.
        for (int h = 0; h < 365 * 24; h += 6) {
            const QDateTime at = from.addSecs(qint64(h) * 3600 + 1800);
            ASSERT_EQ(offsetOf(z.rules, at), tz.offsetFromUtc(at) / 60)
                << z.keyName.toStdString() << " at " << at.toString(Qt::ISODate).toStdString();
        }
    }
    // Guards against a loop that passes because it skipped nearly everything.
    EXPECT_GE(regular, 120);
}

TEST(ZoneCatalogue, NegativeDaylightSavingIsReadWithWinterAsStandardTime)
{
    // tzdata gives Dublin a summer standard time and a negative winter saving; as Windows
    // models it, Dublin keeps London's rules in every year.
    for (const int year : {2006, 2026, 2027}) {
        // Both calls are given the same names, so the records can be compared whole and differ
        // only if the rules do.
        const auto dublin = zoneRecordForIana("Europe/Dublin", year, "GMT Standard Time", "GMT Daylight Time");
        const auto london = zoneRecordForIana("Europe/London", year, "GMT Standard Time", "GMT Daylight Time");
        ASSERT_TRUE(dublin && london) << year;
        EXPECT_EQ(*dublin, *london) << year;
        // Winter is standard time at UTC+0 and summer adds an hour. Taking tzdata literally would
        // give a standard bias of -60 and a positive saving instead.
        EXPECT_EQ(dublin->Bias, 0) << year;
        EXPECT_EQ(dublin->DaylightBias, -60) << year;
    }
}

TEST(ZoneCatalogue, AnotherYearHasThatYearsRules)
{
    // US daylight time began on the first Sunday of April until 2006, the second of March since.
    const int pacific = FindZoneByKeyName("Pacific Standard Time");
    // In 2006 the first Sunday of April was the 2nd, so the 1st is still standard time and the 3rd
    // is not. The same 1 April in 2026 is already daylight time, which shows that the year's own
    // rules are used.
    const struct {
        int year;
        SYSTEMTIME daylightDate;
        const char *utc;
        bool daylight;
    } cases[] = {
        {2006, {0, 4, 0, 1, 2, 0, 0, 0}, "2006-04-01T12:00:00", false},
        {2006, {0, 4, 0, 1, 2, 0, 0, 0}, "2006-04-03T12:00:00", true},
        {2026, {0, 3, 0, 2, 2, 0, 0, 0}, "2026-04-01T12:00:00", true},
    };
    for (const auto &c : cases) {
        const TIME_ZONE_INFORMATION rules = zoneRulesForYear(pacific, c.year);
        EXPECT_EQ(rules.DaylightDate, c.daylightDate) << c.year;
        EXPECT_EQ(zoneNameText(rules.StandardName), "Pacific Standard Time");
        EXPECT_EQ(IsDaylightTime(rules, utcAt(c.utc)), c.daylight) << c.utc;
    }
    // An index outside the catalogue gives default rules, not an error.
    EXPECT_EQ(zoneRulesForYear(-1, 2006), TIME_ZONE_INFORMATION{});

    // Has to be in place before the local rules are read. For the current year they must equal the
    // catalogue's own entry.
    ScopedSystemZone zone("America/Los_Angeles");
    EXPECT_EQ(localZoneRulesForYear(2006), zoneRulesForYear(pacific, 2006));
    EXPECT_EQ(localZoneRulesForYear(QDate::currentDate().year()), ZoneAt(pacific).rules);
}

TEST(ZoneCatalogue, LookupsAndDisplayOrder)
{
    const int i = FindZoneByKeyName("Tokyo Standard Time");
    ASSERT_GE(i, 0);
    const ZoneInfo tokyo = ZoneAt(i);
    EXPECT_EQ(tokyo.displayName, "(UTC+09:00) Tokyo (Tokyo)");
    EXPECT_EQ(FindZoneByDisplayName(tokyo.displayName), i);
    EXPECT_EQ(ZoneDisplayNameOf("Tokyo Standard Time"), tokyo.displayName);
    EXPECT_EQ(ZoneKeyNameOf(tokyo.displayName), "Tokyo Standard Time");
    // This lookup is case-sensitive; findZoneByUserName() is the one that ignores case.
    EXPECT_EQ(FindZoneByKeyName("tokyo standard time"), -1);
    // An index just outside either end yields an entry with an empty key name, so callers can test
    // for that.
    EXPECT_EQ(ZoneAt(-1).keyName, "");
    EXPECT_EQ(ZoneAt(ZoneCount()).keyName, "");

    // The old entry must be gone afterwards: the size equals ZoneCount() only if the list is
    // replaced, not appended to.
    QStringList list{"stale"};
    // The result is false although the list gets filled, so it can't be read as a success flag.
    EXPECT_FALSE(FillZoneDisplayList(list));
    ASSERT_EQ(list.size(), ZoneCount());
    EXPECT_TRUE(list.first().startsWith("(UTC-12:00)")) << list.first().toStdString();
    EXPECT_TRUE(list.last().startsWith("(UTC+14:00)")) << list.last().toStdString();
    for (qsizetype k = 1; k < list.size(); ++k) {
        const int a = ZoneAt(FindZoneByDisplayName(list[k - 1])).rules.Bias;
        const int b = ZoneAt(FindZoneByDisplayName(list[k])).rules.Bias;
        // Bias falls from west to east, from 720 at UTC-12 to -840 at UTC+14, hence a > b. Zones
        // with equal bias follow by name.
        EXPECT_TRUE(a > b || (a == b && list[k - 1] < list[k])) << list[k].toStdString();
    }
    // Display names must be unique, since FindZoneByDisplayName() turns a chosen name back into a
    // single index.
    EXPECT_EQ(QSet<QString>(list.begin(), list.end()).size(), list.size());
}

TEST(ZoneCatalogue, UsersNameZonesByKeyOrIanaNameInAnyCase)
{
    // The rejected names show the limits: a region alone is no zone, and a trailing space is not
    // trimmed.
    const struct {
        const char *name;
        const char *key;  // nullptr: no zone
    } cases[] = {
        {"Tokyo Standard Time", "Tokyo Standard Time"},
        {"tokyo STANDARD time", "Tokyo Standard Time"},
        {"Asia/Tokyo", "Tokyo Standard Time"},
        {"asia/tokyo", "Tokyo Standard Time"},
        {"Europe/Dublin", "GMT Standard Time"},
        {"Asia/Calcutta", "India Standard Time"},  // an older name, a link in tzdata
        {"US/Pacific", "Pacific Standard Time"},
        {"etc/gmt+12", "Dateline Standard Time"},
        {"Mars/Olympus_Mons", nullptr},
        {"Asia", nullptr},
        {"Asia/Tokyo ", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        const int i = findZoneByUserName(c.name);
        // Comparing key names rather than indexes makes a wrong match readable in the failure
        // message. No match counts as an empty name.
        EXPECT_EQ(i < 0 ? QString() : ZoneAt(i).keyName, c.key ? QString(c.key) : QString()) << c.name;
    }
    // The catalogue reports the current IANA name, Asia/Kolkata, even though the older
    // Asia/Calcutta is accepted as input.
    EXPECT_EQ(ZoneAt(FindZoneByKeyName("Tokyo Standard Time")).ianaName, "Asia/Tokyo");
    EXPECT_EQ(ZoneAt(FindZoneByKeyName("India Standard Time")).ianaName, "Asia/Kolkata");
}

TEST(LocalZone, FindsTheSystemZoneInTheCatalogue)
{
    struct LocalCase {
        const char *tz;
        const char *key;
    };
    // Several IANA zones share one key: Vienna resolves like Berlin, and Melbourne like Sydney.
    const LocalCase cases[] = {
        {"Europe/Berlin", "W. Europe Standard Time"},
        {"Europe/Vienna", "W. Europe Standard Time"},
        {"Australia/Melbourne", "AUS Eastern Standard Time"},
        {"America/Los_Angeles", "Pacific Standard Time"},
        {"Australia/Sydney", "AUS Eastern Standard Time"},
        {"Etc/UTC", "UTC"},
        {"Europe/Dublin", "GMT Standard Time"},
        {"Asia/Kolkata", "India Standard Time"},  // Qt's table has only the older name, Asia/Calcutta
    };
    for (const LocalCase &c : cases) {
        // Lives for one pass of the loop, so it is gone before the machine's own zone is looked up
        // below.
        ScopedSystemZone zone(c.tz);
        QString key;
        TIME_ZONE_INFORMATION rules;
        EXPECT_TRUE(FindLocalZone(key, rules)) << c.tz;
        EXPECT_EQ(key, c.key) << c.tz;
    }
    // This machine's own zone, whatever it is, is found.
    QString key;
    TIME_ZONE_INFORMATION rules;
    EXPECT_TRUE(FindLocalZone(key, rules)) << QTimeZone::systemTimeZoneId().toStdString();
}

TEST(LocalZone, ZoneWithoutCatalogueEntryStillShowsItsLocalTime)
{
    // A POSIX zone rule instead of a zone name. Its sign counts westwards, so XYZ-3 is three hours
    // ahead of UTC.
    ScopedSystemZone zone("XYZ-3");
    // The key and the bias start with leftover values to prove that a failed lookup clears both.
    QString key = "stale";
    TIME_ZONE_INFORMATION rules;
    rules.Bias = 7;
    EXPECT_FALSE(FindLocalZone(key, rules));
    EXPECT_EQ(key, "");
    EXPECT_EQ(rules, TIME_ZONE_INFORMATION{});

    ClockTextEngine engine(localeNamed("en_US"));
    // 09:05 UTC plus 3 hours is 12:05. The offset comes out right without a catalogue entry, while
    // the zone name stays empty.
    EXPECT_EQ(engine.formatLocal("HH:mm [z] zz", utcAt("2026-03-04T09:05:00")), "12:05 [] +03:00");
}

// The system zone changes under a running clock as timedatectl changes it: a new link put
// in place of the zone file. TZ=":FILE" names the file here, as /etc/localtime is named
// otherwise; the change shows within the watch's second without a restart.
TEST(LocalZone, FollowsAReplacedZoneFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString link = dir.filePath("localtime");
    // Makes the new link under another name and renames it over the old one, so that a reader
    // never finds the link absent. A leftover "localtime.new" has to go first, as QFile::link()
    // does not overwrite. The C rename() is used because QFile::rename() refuses an existing
    // target.
    const auto pointAt = [&](const char *zone) {
        const QString next = dir.filePath("localtime.new");
        QFile::remove(next);
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/") + zone, next));
        ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(link).constData()), 0);
    };
    // The link must exist before the zone is set to it.
    pointAt("Europe/Berlin");
    ScopedSystemZone zone(QByteArray(":" + QFile::encodeName(link)).constData());
    ClockTextEngine engine(localeNamed("en_US"));
    const UtcTime at = utcAt("2026-03-04T09:05:00");
    // Formatting once before the swap makes the engine take up Berlin's rules, so the later change
    // is a real switch.
    EXPECT_EQ(engine.formatLocal("HH:mm z ZZ", at), "10:05 CET W. Europe Standard Time");

    pointAt("Asia/Tokyo");
    QString text;
    QElapsedTimer waited;
    waited.start();
    // The instant stays the same, so only a change of zone can alter the text. Polls every 50 ms
    // and gives up after 3 seconds; the check below then reports the old text.
    while ((text = engine.formatLocal("HH:mm z ZZ", at)).startsWith("10:05") && waited.elapsed() < 3000)
        QThread::msleep(50);
    EXPECT_EQ(text, "18:05 JST Tokyo Standard Time");
}
