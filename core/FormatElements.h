// The elements of the format language: their words, what they show and how often that changes.
#pragma once

#include <QStringView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvel::core {

// How often a value can change, finest first, so that the finest of several is the least.
enum class ChangeInterval : uint8_t {
    EverySecond,  // seconds, Internet time and the system figures, which are read anew each time
    EveryMinute,  // minutes, and the Internet date, whose day turns on the half hour in some zones
    EveryHour,    // hours and local dates
    Never,        // fixed text; the zone's bias; its abbreviation and name, which change only
                  // when daylight saving time begins or ends; environment variables, which
                  // stay as the process started with them
};

// In the order of the table below, which is the order `quorvelctl format --help` lists them.
enum class FormatElement : uint8_t {
    Day, Day2, WeekdayShort, Weekday, Month, Month2, MonthShort, MonthLong, MonthGenitive, Year2, Year4,
    Hour24, Hour24Two, Hour12, Hour12Two, Minute, Minute2, Second, Second2, AmPmLetter, AmPm,
    ShortDate, LongDate, ShortTime, LongTime, ZoneAbbreviation, ZoneBias, ZoneName,
    DayOfYear, DayOfYear3, IsoWeek, IsoWeek2,
    CpuLoad, MemoryLoad, MemoryTotal, MemoryAvailable, MainsPower, BatteryCharge, BatteryTime,
    Beats, BeatsFine, InternetDate, InternetLongDate,
    SingleQuote, LineBreak, SingleQuoteLong,
    Environment,  // "%NAME%": any name, not one word
};

struct FormatElementInfo {
    QStringView word;
    const char *meaning;  // one line, for lists of the elements
    ChangeInterval change;
    bool alias = false;   // a second spelling of another element, left out of lists
};

// By FormatElement.
inline constexpr std::array<FormatElementInfo, size_t(FormatElement::Environment) + 1> kFormatElements{{
    {u"d", "day of the month (1-31)", ChangeInterval::EveryHour},
    {u"dd", "day of the month, two digits (01-31)", ChangeInterval::EveryHour},
    {u"ddd", "weekday, abbreviated (Wed)", ChangeInterval::EveryHour},
    {u"dddd", "weekday (Wednesday)", ChangeInterval::EveryHour},
    {u"M", "month (1-12)", ChangeInterval::EveryHour},
    {u"MM", "month, two digits (01-12)", ChangeInterval::EveryHour},
    {u"MMM", "month name, abbreviated (Mar)", ChangeInterval::EveryHour},
    {u"MMMM", "month name (March)", ChangeInterval::EveryHour},
    {u"MMMMM", "month name as it stands after a day number (genitive where the locale has one)",
     ChangeInterval::EveryHour},
    {u"yy", "year, two digits (26)", ChangeInterval::EveryHour},
    {u"yyyy", "year (2026)", ChangeInterval::EveryHour},
    {u"H", "hour, 24-hour clock (0-23)", ChangeInterval::EveryHour},
    {u"HH", "hour, 24-hour clock, two digits (00-23)", ChangeInterval::EveryHour},
    {u"h", "hour, 12-hour clock (1-12)", ChangeInterval::EveryHour},
    {u"hh", "hour, 12-hour clock, two digits (01-12)", ChangeInterval::EveryHour},
    {u"m", "minute (0-59)", ChangeInterval::EveryMinute},
    {u"mm", "minute, two digits (00-59)", ChangeInterval::EveryMinute},
    {u"s", "second (0-59)", ChangeInterval::EverySecond},
    {u"ss", "second, two digits (00-59)", ChangeInterval::EverySecond},
    {u"t", "first letter of the AM/PM designator (A, P)", ChangeInterval::EveryHour},
    {u"tt", "AM/PM designator (AM, PM)", ChangeInterval::EveryHour},
    {u"%date", "the locale's short date", ChangeInterval::EveryHour},
    {u"%longdate", "the locale's long date", ChangeInterval::EveryHour},
    {u"%time", "the locale's short time", ChangeInterval::EveryMinute},
    {u"%longtime", "the locale's long time, with seconds", ChangeInterval::EverySecond},
    {u"z", "zone abbreviation (PST, PDT; n/a where the zone has none)", ChangeInterval::Never},
    {u"zz", "zone bias from UTC (-08:00; nothing for UTC)", ChangeInterval::Never},
    {u"ZZ", "zone name (Pacific Daylight Time)", ChangeInterval::Never},
    {u"D", "day of the year (1-366)", ChangeInterval::EveryHour},
    {u"DDD", "day of the year, three digits (001-366)", ChangeInterval::EveryHour},
    {u"w", "ISO 8601 week number (1-53)", ChangeInterval::EveryHour},
    {u"ww", "ISO 8601 week number, two digits (01-53)", ChangeInterval::EveryHour},
    {u"%cpu", "processor load, percent", ChangeInterval::EverySecond},
    {u"%mem", "memory in use, percent", ChangeInterval::EverySecond},
    {u"%memt", "total memory, MiB", ChangeInterval::EverySecond},
    {u"%mema", "available memory, MiB", ChangeInterval::EverySecond},
    {u"%ac", "mains power (ON, OFF, n/a)", ChangeInterval::EverySecond},
    {u"%batt", "battery charge, percent", ChangeInterval::EverySecond},
    {u"%timebatt", "battery time left (h:mm)", ChangeInterval::EverySecond},
    {u"@", "Internet time in beats (@512)", ChangeInterval::EverySecond},
    {u"@@", "Internet time in thousandths of a beat (@512.347)", ChangeInterval::EverySecond},
    {u"@date", "the locale's short date of the Internet time day (Biel Mean Time)", ChangeInterval::EveryMinute},
    {u"@longdate", "the locale's long date of the Internet time day", ChangeInterval::EveryMinute},
    {u"%sq", "a single quote", ChangeInterval::Never},
    {u"|", "line break", ChangeInterval::Never},
    {u"%squote", "a single quote", ChangeInterval::Never, true},
    {u"%NAME%", "the environment variable NAME, with %NAME% references in its value expanded",
     ChangeInterval::Never},
}};

constexpr const FormatElementInfo &formatElementInfo(FormatElement element)
{
    return kFormatElements[size_t(element)];
}

// The element a word names: the table's words match exactly and case-sensitively; any
// other word of three or more characters between two "%" is an environment variable.
std::optional<FormatElement> findFormatElement(QStringView word);

// The finest change interval of the elements in a format, read as the clock text engine
// reads it (quoted text, unknown words and line breaks never change); Never without elements.
ChangeInterval FormatChangeInterval(QStringView format);

} // namespace quorvel::core
