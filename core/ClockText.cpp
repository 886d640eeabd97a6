#include "core/ClockText.h"

#include "core/FormatScanner.h"
#include "core/TimeZones.h"
#include "core/ZoneAbbreviations.h"
#include "platform/system/Environment.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorvel::core {

namespace {

constexpr QStringView kLineBreak = u"\r\n";

// The text between words is mostly a character or two, which QString appends faster one by
// one than as a view (that path checks for overlap and copies with memcpy).
void appendRun(QString &out, QStringView text)
{
    if (text.size() > 2) {
        out += text;
        return;
    }
    for (const QChar c : text)
        out += c;
}

// Biel Mean Time (UTC+1, no daylight saving), for Internet time: its day and the whole
// microseconds into that day. Integers keep midnight exact and let half beats (and half
// thousandths of a beat) be seen as the ties they are.
struct BielMoment {
    LocalTime day;
    int64_t usOfDay;
};
BielMoment bielMeanTime(UtcTime utc)
{
    constexpr int64_t usPerDay = 86400LL * 1000000;
    const int64_t us = std::llrint((utc.days() + 1.0 / 24.0) * double(usPerDay));
    return {LocalTime(double(floorDiv(us, usPerDay))), floorMod(us, usPerDay)};
}

// n / d rounded to the nearest integer, ties to even (n >= 0, d > 0).
int64_t divideRoundingTiesToEven(int64_t n, int64_t d)
{
    const int64_t q = n / d, twiceRest = 2 * (n % d);
    return q + ((twiceRest > d || (twiceRest == d && q % 2 != 0)) ? 1 : 0);
}

} // namespace

int DayOfYear(int year, int month, int day)
{
    return int(julianDayNumber(year, month, day) - julianDayNumber(year, 1, 1) + 1);
}

int IsoWeekNumber(int year, int month, int day)
{
    const int64_t j = julianDayNumber(year, month, day);
    const int64_t d4 = (((j + 31741 - floorMod(j, 7)) % 146097) % 36524) % 1461;
    const int64_t l = d4 / 1460;
    const int64_t d1 = ((d4 - l) % 365) + l;
    return int(d1 / 7 + 1);
}

bool ExpandEnvironmentVariable(const QString &name, QString &value)
{
    const auto raw = platform::environmentVariable(name);
    if (!raw || raw->isEmpty())
        return false;
    value = platform::expandEnvironmentStrings(*raw);
    return true;
}

// What one call formats: the zone, its local time split into fields, and the instant.
struct ClockTextEngine::Moment {
    const TIME_ZONE_INFORMATION &rules;
    const QString &zoneKeyName;
    UtcTime utc;
    bool daylight;
    SYSTEMTIME local;
};

// Clocks format the same zone every second: its daylight period of the year is kept.
struct ClockTextEngine::PeriodCache {
    TIME_ZONE_INFORMATION rules;
    UtcTime yearStart{1}, yearEnd{0};  // the UTC year the period belongs to; empty at first
    std::optional<DaylightPeriod> period;
};

const std::optional<DaylightPeriod> &ClockTextEngine::daylightPeriod(const TIME_ZONE_INFORMATION &rules, UtcTime utc)
{
    if (!m_periods)
        m_periods = std::make_unique<PeriodCache>();
    PeriodCache &c = *m_periods;
    // The record is plain data without padding: compared as bytes.
    if (!(utc >= c.yearStart && utc < c.yearEnd) || std::memcmp(&c.rules, &rules, sizeof rules) != 0) {
        const int year = decodeInstant(utc).wYear;
        c.rules = rules;
        c.yearStart = UtcTime::encode(year, 1, 1);
        c.yearEnd = UtcTime::encode(year + 1, 1, 1);
        c.period = daylightPeriodOf(rules, year);
    }
    return c.period;
}

ClockTextEngine::ClockTextEngine(platform::LocaleFormatter locale, platform::SystemFigureSources figures)
    : m_locale(std::move(locale)), m_figures(std::move(figures)), m_lastCpuSample(currentUtcTime())
{
}

ClockTextEngine::~ClockTextEngine() = default;

QString ClockTextEngine::format(const QString &format, const TIME_ZONE_INFORMATION &rules,
                                const QString &zoneKeyName, UtcTime utc)
{
    // Moments outside the calendar's years (or not a number) are held at its ends.
    utc = utc.clamped();
    const auto &period = daylightPeriod(rules, utc);
    const Moment m{rules, zoneKeyName, utc, inDaylightPeriod(period, utc), decodeInstant(zoneTimeIn(rules, period, utc))};
    // The text producer: everything the scanner reports is appended to the text.
    struct Producer {
        ClockTextEngine &engine;
        const Moment &m;
        QString &out;
        void element(FormatElement e, QStringView word) { engine.appendElement(out, e, word, m); }
        void lineBreak() { out += kLineBreak; }
        void literal(QStringView text) { appendRun(out, text); }
        void quoted(QStringView text) { appendRun(out, text); }
    };
    QString out;
    out.reserve(format.size() + 16);
    Producer producer{*this, m, out};
    scanFormat(format, producer);
    return out;
}

QString ClockTextEngine::formatLocal(const QString &format, UtcTime utc)
{
    // The year decides the rules; it is kept with its bounds, since decoding the instant
    // once more would be a good part of a local clock's cost.
    utc = utc.clamped();
    LocalYear &y = m_localYear;
    if (!(utc >= y.start && utc < y.end)) {
        y.year = decodeInstant(utc).wYear;
        y.start = UtcTime::encode(y.year, 1, 1);
        y.end = UtcTime::encode(y.year + 1, 1, 1);
    }
    QString key;
    const TIME_ZONE_INFORMATION rules = localZoneRulesForYear(y.year, &key);
    return this->format(format, rules, key, utc);
}

void ClockTextEngine::primeCpuUsage()
{
    if (!m_cpu)
        m_cpu = std::make_unique<platform::CpuSampler>(0, m_figures);
    m_cpu->sample();
    m_cpuPrimed = true;
}

QString ClockTextEngine::cpuUsage(UtcTime utc)
{
    if (!m_cpu)
        m_cpu = std::make_unique<platform::CpuSampler>(0, m_figures);  // first sample on first use
    if (!m_cpu->hasSample() || m_cpuPrimed || utc - m_lastCpuSample >= Days(std::chrono::milliseconds(500))) {
        m_cpu->sample();
        m_lastCpuSample = utc;
        m_cpuPrimed = false;
    }
    QString out;
    platform::appendPaddedNumber(out, std::lround(m_cpu->usagePercent()), 2);
    return out;
}

void ClockTextEngine::appendElement(QString &out, FormatElement element, QStringView word, const Moment &m)
{
    using E = FormatElement;
    const SYSTEMTIME &t = m.local;
    static const QString notAvailable = QStringLiteral("n/a");
    switch (element) {
    case E::SingleQuoteLong:
    case E::SingleQuote:
        out += QLatin1Char('\'');
        return;
    case E::LineBreak:
        out += kLineBreak;
        return;
    // A locale element is one field of the picture language: its letter, repeated.
    case E::Day: case E::Day2: case E::WeekdayShort: case E::Weekday:
    case E::Month: case E::Month2: case E::MonthShort: case E::MonthLong: case E::Year2: case E::Year4:
    case E::Hour24: case E::Hour24Two: case E::Hour12: case E::Hour12Two: case E::Minute: case E::Minute2:
    case E::Second: case E::Second2: case E::AmPmLetter: case E::AmPm: {
        const QStringView field = formatElementInfo(element).word;
        m_locale.appendField(out, t, field[0].unicode(), int(field.size()));
        return;
    }
    case E::MonthGenitive: {
        const QString s = m_locale.formatDate(t, u"ddMMMM");
        out += s.size() > 2 ? QStringView(s).mid(2) : QStringView(s);
        return;
    }
    case E::ShortDate:
        out += m_locale.shortDate(t);
        return;
    case E::LongDate:
        out += m_locale.longDate(t);
        return;
    case E::ShortTime:
        out += m_locale.shortTime(t);
        return;
    case E::LongTime:
        out += m_locale.longTime(t);
        return;
    case E::ZoneAbbreviation: {
        QString key = m.zoneKeyName;
        if (key.isEmpty()) {
            TIME_ZONE_INFORMATION unused;
            FindLocalZone(key, unused);
        }
        if (const auto a = FindZoneAbbreviation(key)) {
            const QStringView s = m.daylight ? a->daylight : a->standard;
            out += s.isEmpty() ? QStringView(notAvailable) : s;
        }
        return;
    }
    case E::ZoneBias: {
        const int b = m.rules.Bias;
        if (b == 0)
            return;
        out += b < 0 ? QLatin1Char('+') : QLatin1Char('-');
        platform::appendPaddedNumber(out, std::abs(b / 60), 2);
        out += QLatin1Char(':');
        platform::appendPaddedNumber(out, std::abs(b % 60), 2);
        return;
    }
    case E::ZoneName:
        out += platform::zoneNameText(m.daylight ? m.rules.DaylightName : m.rules.StandardName);
        return;
    case E::DayOfYear:
    case E::DayOfYear3:
        platform::appendPaddedNumber(out, DayOfYear(t.wYear, t.wMonth, t.wDay), element == E::DayOfYear ? 1 : 3);
        return;
    case E::IsoWeek:
    case E::IsoWeek2:
        platform::appendPaddedNumber(out, IsoWeekNumber(t.wYear, t.wMonth, t.wDay), element == E::IsoWeek ? 1 : 2);
        return;
    case E::CpuLoad:
        out += cpuUsage(m.utc);
        return;
    case E::MemoryLoad: case E::MemoryTotal: case E::MemoryAvailable: {
        const auto mem = platform::queryMemoryStatus(m_figures);
        if (!mem)
            return;
        if (element == E::MemoryLoad)
            platform::appendPaddedNumber(out, mem->loadPercent, 2);
        else
            out += QString::number((element == E::MemoryTotal ? mem->totalBytes : mem->availableBytes) >> 20);
        return;
    }
    case E::MainsPower: case E::BatteryCharge: case E::BatteryTime: {
        const auto p = platform::queryPowerStatus(m_figures).value_or(platform::PowerStatus{});
        if (element == E::MainsPower) {
            out += p.acLineStatus == 0 ? QStringLiteral("OFF") : p.acLineStatus == 1 ? QStringLiteral("ON") : notAvailable;
        } else if (element == E::BatteryCharge) {
            if (p.batteryPercent <= 100)
                platform::appendPaddedNumber(out, p.batteryPercent, 2);
            else
                out += notAvailable;
        } else if (p.batteryLifeSeconds != platform::PowerStatus::kUnknownTime) {
            out += QString::number(p.batteryLifeSeconds / 3600);
            out += QLatin1Char(':');
            platform::appendPaddedNumber(out, (p.batteryLifeSeconds / 60) % 60, 2);
        } else {
            out += notAvailable;
        }
        return;
    }
    case E::Beats:
    case E::BeatsFine: {
        // A beat is 86.4 s, a thousandth of a beat 86.4 ms (86400 us).
        const int64_t us = bielMeanTime(m.utc).usOfDay;
        out += QLatin1Char('@');
        if (element == E::Beats) {
            platform::appendPaddedNumber(out, divideRoundingTiesToEven(us, 86400000), 3);
        } else {
            const int64_t milliBeats = divideRoundingTiesToEven(us, 86400);
            platform::appendPaddedNumber(out, milliBeats / 1000, 3);
            out += QLatin1Char('.');
            platform::appendPaddedNumber(out, milliBeats % 1000, 3);
        }
        return;
    }
    case E::InternetDate:
    case E::InternetLongDate: {
        const SYSTEMTIME day = decodeInstant(bielMeanTime(m.utc).day);
        out += element == E::InternetDate ? m_locale.shortDate(day) : m_locale.longDate(day);
        return;
    }
    case E::Environment: {
        QString value;
        if (ExpandEnvironmentVariable(word.mid(1, word.size() - 2).toString(), value))
            out += value;
        else
            out += word;
        return;
    }
    }
}

ClockTextEngine &defaultClockTextEngine()
{
    // Process-wide: it holds the CPU sampling state shared by every clock.
    static ClockTextEngine engine;
    return engine;
}

QString FormatClockText(const QString &format, const TIME_ZONE_INFORMATION &zoneRules, const QString &zoneKeyName,
                        UtcTime utcInstant)
{
    return defaultClockTextEngine().format(format, zoneRules, zoneKeyName, utcInstant);
}

QString FormatClockTextForZone(const QString &format, const TIME_ZONE_INFORMATION &zoneRules,
                               const QString &zoneKeyName)
{
    return FormatClockText(format, zoneRules, zoneKeyName, currentUtcTime());
}

QString FormatClockTextLocal(const QString &format)
{
    return defaultClockTextEngine().formatLocal(format, currentUtcTime());
}

} // namespace quorvel::core
