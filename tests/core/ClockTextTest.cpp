// The format language: scanning rules, elements, zones, Internet time and variables.
#include "tests/core/EngineFixtures.h"

#include <QRegularExpression>
#include <algorithm>

using namespace quorvel::core;

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Formats fixed instants with the clock text engine and compares the result with literal text, so
// the outcome doesn't depend on the current time. Most tests walk a table of these cases through
// formatUtc, which builds a fresh engine for a locale and uses zone rules without any offset. The
// zone tests call the engine directly with real rules or a temporary system zone, and the
// environment test sets variables before formatting. One table reuses the format field for a zone
// key.
struct Case {
    const char *format;
    const char *utc;
    const char *expected;
};

// UTC clock with no zone key, English (US) locale.
QString formatUtc(const char *format, const char *utc, const char *locale = "en_US")
{
    ClockTextEngine engine(localeNamed(locale));
    // Zeroed zone rules have no bias and no daylight dates, so the formatted hour equals the UTC
    // hour in the case.
    return engine.format(QString::fromUtf8(format), TIME_ZONE_INFORMATION{}, QStringLiteral("X"), utcAt(utc));
}

} // namespace

TEST(ClockTextScanning, WordsQuotesSeparatorsAndLineBreaks)
{
    // A word counts only as a whole: "HHmm" stays as text, while "HH~mm" gives 0905 because the
    // tilde separates and then vanishes. An unclosed quote runs to the end of the format. Weeks
    // follow the ISO rule, so Saturday 2005-01-01 still belongs to week 53 of 2004. The literal
    // around "09" is split because a hex escape would otherwise swallow the digits.
    const Case cases[] = {
        {"HH:mm", "2026-03-04T09:05:00", "09:05"},
        {"HHmm", "2026-03-04T09:05:00", "HHmm"},
        {"HH~mm", "2026-03-04T09:05:00", "0905"},
        {"'Week' w", "2004-01-01T12:00:00", "Week 1"},
        {"'Week' w", "2005-01-01T12:00:00", "Week 53"},
        {"Week w", "2005-01-01T12:00:00", "Week 53"},
        {"d MMM %sq~yy (ddd)", "2000-01-01T12:00:00", "1 Jan '00 (Sat)"},
        {"HH'h'mm", "2026-03-04T15:00:00", "15h00"},
        {"'a~b'", "2026-03-04T15:00:00", "ab"},
        {"''", "2026-03-04T15:00:00", ""},
        {"%sq%sq", "2026-03-04T15:00:00", "%sq%sq"},
        {"%squote", "2026-03-04T15:00:00", "'"},
        {"HH:mm~|~dddd", "2026-03-04T09:05:00", "09:05\r\nWednesday"},
        {"HH:mm|dddd", "2026-03-04T09:05:00", "09:mm|dddd"},
        {"D", "2024-12-31T12:00:00", "366"},
        {"DDD", "2026-01-05T12:00:00", "005"},
        {"D", "2026-12-31T12:00:00", "365"},
        {"ww w", "2026-12-31T12:00:00", "53 53"},
        {"ww", "2027-01-04T12:00:00", "01"},
        {"dd2 HH_mm Time GMT", "2026-03-04T09:05:00", "dd2 HH_mm Time GMT"},
        {"'open HH:mm", "2026-03-04T09:05:00", "open HH:mm"},
        {"HH:mm'", "2026-03-04T09:05:00", "09:05"},
        {"ss", "2026-03-04T09:05:07", "07"},
        {"s", "2026-03-04T09:05:07", "7"},
        {"H h hh t tt", "2026-03-04T15:04:00", "15 3 03 P PM"},
        {"H h hh t tt", "2026-03-04T00:04:00", "0 12 12 A AM"},
        {"m mm M MM yy yyyy", "2009-03-04T00:04:00", "4 04 3 03 09 2009"},
        {"d dd ddd dddd MMM MMMM MMMMM", "2026-03-04T00:00:00", "4 04 Wed Wednesday Mar March March"},
        {"\xc3\xa4HH\xc3\xa4", "2026-03-04T09:05:00", "\xc3\xa4" "09" "\xc3\xa4"},
        {"~~", "2026-03-04T09:05:00", ""},
        {"%time %longtime %date", "2026-03-04T09:05:07", "9:05 AM 9:05:07 AM 3/4/26"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatUtc(c.format, c.utc), QString::fromUtf8(c.expected)) << c.format << " at " << c.utc;
}

TEST(ClockTextScanning, LongFormatIsProducedInFull)
{
    // The format is 6000 characters long, so any fixed-size limit on the way would show up as a
    // shortened result.
    const QString format = QString("HH ").repeated(2000);
    EXPECT_EQ(formatUtc(format.toUtf8().constData(), "2026-03-04T09:05:00"), QString("09 ").repeated(2000));
}

TEST(ClockTextLocales, NamesAndWholeFormatsFollowTheLocale)
{
    const Case german[] = {
        {"dddd, d. MMMM yyyy", "2026-03-04T09:05:00", "Mittwoch, 4. M\xc3\xa4rz 2026"},
        {"%date~|~%longdate", "2026-03-04T09:05:07", "04.03.26|Mittwoch, 4. M\xc3\xa4rz 2026"},
        {"%time %longtime", "2026-03-04T15:05:07", "15:05 15:05:07"},
    };
    // The bar in the expected text stands for the line break, which the engine writes as CR LF.
    for (const Case &c : german)
        EXPECT_EQ(formatUtc(c.format, c.utc, "de_DE"), QString::fromUtf8(c.expected).replace("|", "\r\n")) << c.format;

    // Russian: the full month name alone is nominative, next to a day number genitive.
    const Case russian[] = {
        {"MMMM", "2026-03-04T09:05:00", "\xd0\xbc\xd0\xb0\xd1\x80\xd1\x82"},
        {"MMMMM", "2026-03-04T09:05:00", "\xd0\xbc\xd0\xb0\xd1\x80\xd1\x82\xd0\xb0"},
        // each element is formatted on its own, so "d MMMM" stays nominative: MMMMM is the genitive
        {"d MMMM", "2026-03-04T09:05:00", "4 \xd0\xbc\xd0\xb0\xd1\x80\xd1\x82"},
        {"dddd", "2026-03-04T09:05:00", "\xd1\x81\xd1\x80\xd0\xb5\xd0\xb4\xd0\xb0"},
        {"%time", "2026-03-04T21:05:00", "21:05"},
    };
    for (const Case &c : russian)
        EXPECT_EQ(formatUtc(c.format, c.utc, "ru_RU"), QString::fromUtf8(c.expected)) << c.format;
}

namespace {

// The words a locale's own formats may show: its names and the quoted text of its formats.
QStringList localeWords(const QLocale &l)
{
    QStringList words{l.amText(), l.pmText()};
    // All three lengths are collected in both the in-format and the standalone form, since a
    // locale may spell or inflect them differently.
    for (auto form : {QLocale::LongFormat, QLocale::ShortFormat, QLocale::NarrowFormat}) {
        for (int i = 1; i <= 7; ++i)
            words << l.dayName(i, form) << l.standaloneDayName(i, form);
        for (int i = 1; i <= 12; ++i)
            words << l.monthName(i, form) << l.standaloneMonthName(i, form);
    }
    // Captures the text between two quotes. A doubled quote yields an empty capture, which is
    // dropped below.
    static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
    for (const QString &f : {l.timeFormat(QLocale::LongFormat), l.timeFormat(QLocale::ShortFormat),
                             l.dateFormat(QLocale::LongFormat), l.dateFormat(QLocale::ShortFormat)})
        for (const auto &m : quoted.globalMatch(f))
            words << m.captured(1);
    words.removeAll(QString());
    // Longest first, because the caller deletes these words one after another. Removing "Mar"
    // before "March" would leave "ch" behind and look like a stray pattern letter.
    std::sort(words.begin(), words.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return words;
}

} // namespace

// Every locale Qt knows: its whole formats never show a dropped field's brackets or spacing,
// nor a pattern letter that has no field.
TEST(ClockTextLocales, EveryLocalesOwnFormatsAreClean)
{
    // Matches round, square and full-width round brackets with nothing but whitespace between
    // them, which is what a dropped field would leave.
    static const QRegularExpression emptyBrackets(QStringLiteral("\\(\\s*\\)|\\[\\s*\\]|\uFF08\\s*\uFF09"));
    static const QRegularExpression latinLetter(QStringLiteral("[A-Za-z]"));
    const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Without this check the loop would pass unnoticed if the query returned few locales or none.
    ASSERT_GT(locales.size(), 100);
    for (const QLocale &locale : locales) {
        ClockTextEngine engine{platform::LocaleFormatter(locale)};
        const QStringList words = localeWords(locale);
        // One morning and one evening time, so that both halves of a 12-hour clock are exercised.
        for (const char *utc : {"2026-03-04T09:05:00", "2026-03-04T21:05:00"}) {
            for (const char *element : {"%longtime", "%time", "%longdate", "%date"}) {
                const QString text = engine.format(QString::fromLatin1(element), TIME_ZONE_INFORMATION{}, QStringLiteral("X"), utcAt(utc));
                // A lambda, so the message is built only when an expectation fails; it captures
                // the current locale, element and text.
                const auto where = [&] { return (locale.name() + " " + element + " at " + utc + ": \"" + text + "\"").toStdString(); };
                EXPECT_FALSE(text.isEmpty()) << where();
                EXPECT_FALSE(text.contains(emptyBrackets)) << where();
                EXPECT_EQ(text, text.trimmed()) << where();
                // Two whitespace characters in a row mean that a field vanished but the spacing on
                // both of its sides stayed.
                EXPECT_FALSE(std::adjacent_find(text.begin(), text.end(), [](QChar a, QChar b) { return a.isSpace() && b.isSpace(); }) != text.end()) << where();
                // Deletes the locale's legitimate words from a copy. Any A-Z letter still left
                // must come from a pattern letter that was copied through instead of being
                // replaced.
                QString rest = text;
                for (const QString &w : words)
                    rest.remove(w);
                EXPECT_FALSE(rest.contains(latinLetter)) << where() << " leaves \"" << rest.toStdString() << "\"";
            }
        }
    }
}

TEST(ClockTextZones, AbbreviationBiasAndNameFollowDaylightTime)
{
    ClockTextEngine engine(localeNamed("en_US"));
    const TIME_ZONE_INFORMATION pacific = zoneRules("Pacific Standard Time");
    const QString key = "Pacific Standard Time";
    // In January 20:00 UTC is 12:00 in this zone, and in July it is 13:00. The abbreviation and
    // the name switch with daylight time, but "zz" prints the standard offset and stays at -08:00.
    EXPECT_EQ(engine.format("HH:mm z zz ZZ", pacific, key, utcAt("2026-01-15T20:00:00")),
              "12:00 PST -08:00 Pacific Standard Time");
    EXPECT_EQ(engine.format("HH:mm z zz ZZ", pacific, key, utcAt("2026-07-15T20:00:00")),
              "13:00 PDT -08:00 Pacific Daylight Time");

    // The format field holds the zone key here, used both to find the rules and as the key
    // argument. Minutes of an offset are kept, as in +05:45, and a zero offset prints nothing
    // rather than +00:00.
    const Case offsets[] = {
        {"Nepal Standard Time", "2026-07-15T00:00:00", "+05:45"},
        {"India Standard Time", "2026-07-15T00:00:00", "+05:30"},
        {"UTC", "2026-07-15T00:00:00", ""},
        {"SA Pacific Standard Time", "2026-07-15T00:00:00", "-05:00"},
    };
    for (const Case &c : offsets)
        EXPECT_EQ(engine.format("zz", zoneRules(c.format), c.format, utcAt(c.utc)), c.expected) << c.format;

    // A key in the table with an empty daylight cell, but rules with daylight time.
    TIME_ZONE_INFORMATION chinaWithDst = zoneRules("China Standard Time");
    // Year 0 makes this a yearly rule: month 3, weekday 0, occurrence 2, hour 2 is the second
    // Sunday of March at 02:00. The line below ends daylight time on the first Sunday of November,
    // so July falls inside it and January outside.
    chinaWithDst.DaylightDate = SYSTEMTIME{0, 3, 0, 2, 2, 0, 0, 0};
    chinaWithDst.StandardDate = SYSTEMTIME{0, 11, 0, 1, 2, 0, 0, 0};
    chinaWithDst.DaylightBias = -60;
    // Daylight time is in force but the table has no abbreviation for it, so "n/a" appears instead
    // of the standard "CST".
    EXPECT_EQ(engine.format("z", chinaWithDst, "China Standard Time", utcAt("2026-07-01T00:00:00")), "n/a");
    EXPECT_EQ(engine.format("z", chinaWithDst, "China Standard Time", utcAt("2026-01-01T00:00:00")), "CST");
    // "?" cells stand as they are; unknown keys give nothing.
    EXPECT_EQ(engine.format("z", zoneRules("SE Asia Standard Time"), "SE Asia Standard Time", utcAt("2026-01-01T00:00:00")), "?");
    // The rules are valid and only the key is unknown, which shows that the abbreviation is looked
    // up by key. The brackets make the empty result visible.
    EXPECT_EQ(engine.format("[z]", pacific, "No Such Zone", utcAt("2026-01-01T00:00:00")), "[]");
}

TEST(ClockTextZones, DublinAsTheSystemZoneReadsAsLondon)
{
    ClockTextEngine engine(localeNamed("en_US"));
    // The empty brackets stand for "zz", which prints nothing for a zero standard offset. That
    // holds in July too, although the clock then reads 13:00 for 12:00 UTC.
    const struct {
        const char *utc;
        const char *expected;
    } cases[] = {
        {"2026-01-15T12:00:00", "12:00 GMT [] GMT Standard Time"},
        {"2026-07-15T12:00:00", "13:00 IST [] GMT Daylight Time"},
    };
    for (const char *tz : {"Europe/London", "Europe/Dublin"}) {
        // Must be in place before formatLocal, which takes no zone argument and works from the
        // system's. The engine was built earlier, so the zone can't be fixed at its construction.
        ScopedSystemZone zone(tz);
        for (const auto &c : cases)
            EXPECT_EQ(engine.formatLocal("HH:mm z [zz] ZZ", utcAt(c.utc)), c.expected) << tz << " at " << c.utc;
    }
}

TEST(ClockTextInternetTime, BeatsAndDatesAtBielMeanTime)
{
    // A beat is 86.4 seconds, counted from midnight at UTC+1. 11:00 UTC is noon there, so @500.
    // 22:59:30 UTC is 86370 seconds into the day, or 999.65 beats, which rounds to @1000 and
    // doesn't wrap to @000. For the ties, 43.2 seconds is 0.5 beats and gives 0, while 501.5 gives
    // 502. The dates use the same clock: 23:30 UTC on March 4 is already March 5.
    const Case cases[] = {
        {"@", "2026-03-04T22:59:30", "@1000"},
        {"@", "2026-03-04T23:00:00", "@000"},
        {"@", "2026-03-04T22:59:59.6", "@1000"},
        {"@", "2026-03-04T11:00:00", "@500"},
        {"@@", "2026-03-04T11:00:00", "@500.000"},
        {"@@", "2026-03-04T11:17:46.8", "@512.347"},
        // half beats and half thousandths round to the even neighbour
        {"@", "2026-03-04T23:00:43.2", "@000"},
        {"@", "2026-03-04T11:02:09.6", "@502"},
        {"@@", "2026-03-04T23:00:01.512", "@000.018"},
        {"@@", "2026-03-04T23:00:01.944", "@000.022"},
        {"@@", "2026-03-04T22:59:59.999", "@1000.000"},
        {"@date", "2026-03-04T23:30:00", "3/5/26"},
        {"@longdate", "2026-03-04T22:30:00", "Wednesday, March 4, 2026"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatUtc(c.format, c.utc), c.expected) << c.format << " at " << c.utc;
}

TEST(ClockTextEnvironment, VariablesAreExpandedOnceMore)
{
    ScopedEnv inner("QV_INNER", "abc");
    // The value itself contains a variable, so "[xabcy]" appears only if the expanded text is
    // expanded again.
    ScopedEnv outer("QV_OUTER", "x%QV_INNER%y");
    ScopedEnv empty("QV_EMPTY", "");
    // Shares its name with the "%cpu" element; the closing percent sign is what selects the
    // variable.
    ScopedEnv cpu("cpu", "var");
    ScopedEnv unset("QV_UNSET", nullptr);
    // An empty variable is treated like an unset one and its reference stays as written. A space
    // ends the word, so "%QV INNER%" is no reference at all.
    const Case cases[] = {
        {"%QV_INNER%", "2026-01-01T00:00:00", "abc"},
        {"[%QV_OUTER%]", "2026-01-01T00:00:00", "[xabcy]"},
        {"%QV_UNSET%", "2026-01-01T00:00:00", "%QV_UNSET%"},
        {"%QV_EMPTY%", "2026-01-01T00:00:00", "%QV_EMPTY%"},
        {"%% %a", "2026-01-01T00:00:00", "%% %a"},
        {"%cpu%", "2026-01-01T00:00:00", "var"},
        {"%QV INNER%", "2026-01-01T00:00:00", "%QV INNER%"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatUtc(c.format, c.utc), c.expected) << c.format;
    QString value;
    // Called directly, the function reports an unset variable through its return value.
    EXPECT_FALSE(ExpandEnvironmentVariable("QV_UNSET", value));
}
