#include "core/ClockText.h"

#include "core/TimeZones.h"
#include "core/ZoneAbbreviations.h"
#include "platform/Environment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace quorvel {

namespace {

// The element words, by element index. Lookup is exact and case-sensitive.
constexpr QStringView kElements[] = {
    u"%squote", u"%sq", u"|", u"d", u"dd", u"ddd", u"dddd", u"M", u"MM", u"MMM", u"MMMM", u"MMMMM",
    u"yy", u"yyyy", u"H", u"HH", u"h", u"hh", u"m", u"mm", u"s", u"ss", u"t", u"tt",
    u"%date", u"%longdate", u"%time", u"%longtime", u"z", u"zz", u"ZZ", u"D", u"DDD", u"w", u"ww",
    u"%cpu", u"%mem", u"%memt", u"%mema", u"%ac", u"%batt", u"%timebatt", u"@", u"@@", u"@date", u"@longdate",
};
static_assert(std::size(kElements) == 46);
constexpr int kEnvironmentElement = 46;
constexpr int kNoElement = -1;

enum Element {
    eSQuote, eSq, eLineBreak, eD, eDD, eDDD, eDDDD, eM, eMM, eMMM, eMMMM, eGenitiveMonth,
    eYY, eYYYY, eH24, eHH24, eH12, eHH12, eMin, eMinMin, eSec, eSecSec, eT, eTT,
    eDate, eLongDate, eTime, eLongTime, eZoneAbbr, eZoneBias, eZoneName, eDayOfYear, eDayOfYear3,
    eWeek, eWeek2, eCpu, eMem, eMemTotal, eMemAvail, eAc, eBatt, eTimeBatt,
    eBeats, eBeatsLong, eInternetDate, eInternetLongDate,
};

bool isTokenChar(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'%' || u == u'@' || u == u'_' || u == u'|' || (u >= u'0' && u <= u'9') ||
           (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool sameWord(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Element indices by the first character of their word, so that a lookup compares a
// word with at most a dozen candidates.
struct ElementIndex {
    std::array<std::array<int8_t, 16>, 128> byFirst{};
    ElementIndex()
    {
        for (auto &bucket : byFirst)
            bucket.fill(-1);
        for (int i = 0; i < int(std::size(kElements)); ++i) {
            auto &bucket = byFirst[kElements[i][0].unicode()];
            *std::find(bucket.begin(), bucket.end(), int8_t(-1)) = int8_t(i);
        }
    }
};

int lookupElement(QStringView word)
{
    static const ElementIndex index;
    const char16_t first = word[0].unicode();
    if (first < 128)
        for (const int8_t i : index.byFirst[first]) {
            if (i < 0)
                break;
            if (sameWord(kElements[i], word))
                return i;
        }
    if (word.size() > 2 && word.front() == u'%' && word.back() == u'%')
        return kEnvironmentElement;
    return kNoElement;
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
        c.period = DaylightPeriodOf(rules, year);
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
    const Moment m{rules, zoneKeyName, utc, InDaylightPeriod(period, utc), decodeInstant(ZoneTimeIn(rules, period, utc))};
    QString out;
    out.reserve(format.size() + 16);
    bool quoted = false;
    qsizetype wordStart = -1;  // the current word is format[wordStart, i]
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c == u'\'')
            quoted = !quoted;
        const bool token = isTokenChar(c);
        if (token && !quoted) {
            if (wordStart < 0)
                wordStart = i;
            if (i + 1 < n)
                continue;
        }
        if (wordStart >= 0) {
            const qsizetype end = (token && !quoted) ? i + 1 : i;
            const QStringView word = QStringView(format).mid(wordStart, end - wordStart);
            const int element = lookupElement(word);
            if (element == kNoElement)
                out += word;
            else
                appendElement(out, element, word, m);
            wordStart = -1;
        }
        if ((quoted || !token) && c != u'\'' && c != u'~')
            out += c;
    }
    return out;
}

QString ClockTextEngine::formatLocal(const QString &format, UtcTime utc)
{
    QString key;
    TIME_ZONE_INFORMATION rules;
    if (!FindLocalZone(key, rules))
        rules = SystemZoneRules();
    return this->format(format, rules, key, utc);
}

QString ClockTextEngine::cpuUsage(UtcTime utc)
{
    if (!m_cpu)
        m_cpu = std::make_unique<platform::CpuSampler>(0, m_figures);  // first sample on first use
    if (!m_cpu->hasSample() || utc - m_lastCpuSample >= Days(std::chrono::milliseconds(500))) {
        m_cpu->sample();
        m_lastCpuSample = utc;
    }
    QString out;
    platform::appendPaddedNumber(out, std::lround(m_cpu->usagePercent()), 2);
    return out;
}

void ClockTextEngine::appendElement(QString &out, int element, QStringView word, const Moment &m)
{
    const SYSTEMTIME &t = m.local;
    static const QString notAvailable = QStringLiteral("n/a");
    switch (element) {
    case eSQuote:
    case eSq:
        out += QLatin1Char('\'');
        return;
    case eLineBreak:
        out += QLatin1String("\r\n");
        return;
    // A locale element is one field of the picture language: its letter, repeated.
    case eD: case eDD: case eDDD: case eDDDD: case eM: case eMM: case eMMM: case eMMMM: case eYY: case eYYYY:
    case eH24: case eHH24: case eH12: case eHH12: case eMin: case eMinMin: case eSec: case eSecSec: case eT: case eTT:
        m_locale.appendField(out, t, kElements[element][0].unicode(), int(kElements[element].size()));
        return;
    case eGenitiveMonth: {
        const QString s = m_locale.formatDate(t, u"ddMMMM");
        out += s.size() > 2 ? QStringView(s).mid(2) : QStringView(s);
        return;
    }
    case eDate:
        out += m_locale.shortDate(t);
        return;
    case eLongDate:
        out += m_locale.longDate(t);
        return;
    case eTime:
        out += m_locale.shortTime(t);
        return;
    case eLongTime:
        out += m_locale.longTime(t);
        return;
    case eZoneAbbr: {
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
    case eZoneBias: {
        const int b = m.rules.Bias;
        if (b == 0)
            return;
        out += b < 0 ? QLatin1Char('+') : QLatin1Char('-');
        platform::appendPaddedNumber(out, std::abs(b / 60), 2);
        out += QLatin1Char(':');
        platform::appendPaddedNumber(out, std::abs(b % 60), 2);
        return;
    }
    case eZoneName:
        out += zoneNameText(m.daylight ? m.rules.DaylightName : m.rules.StandardName);
        return;
    case eDayOfYear:
    case eDayOfYear3:
        platform::appendPaddedNumber(out, DayOfYear(t.wYear, t.wMonth, t.wDay), element == eDayOfYear ? 1 : 3);
        return;
    case eWeek:
    case eWeek2:
        platform::appendPaddedNumber(out, IsoWeekNumber(t.wYear, t.wMonth, t.wDay), element == eWeek ? 1 : 2);
        return;
    case eCpu:
        out += cpuUsage(m.utc);
        return;
    case eMem: case eMemTotal: case eMemAvail: {
        const auto mem = platform::queryMemoryStatus(m_figures);
        if (!mem)
            return;
        if (element == eMem)
            platform::appendPaddedNumber(out, mem->loadPercent, 2);
        else
            out += QString::number((element == eMemTotal ? mem->totalBytes : mem->availableBytes) >> 20);
        return;
    }
    case eAc: case eBatt: case eTimeBatt: {
        const auto p = platform::queryPowerStatus(m_figures).value_or(platform::PowerStatus{});
        if (element == eAc) {
            out += p.acLineStatus == 0 ? QStringLiteral("OFF") : p.acLineStatus == 1 ? QStringLiteral("ON") : notAvailable;
        } else if (element == eBatt) {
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
    case eBeats:
    case eBeatsLong: {
        // A beat is 86.4 s, a thousandth of a beat 86.4 ms (86400 us).
        const int64_t us = bielMeanTime(m.utc).usOfDay;
        out += QLatin1Char('@');
        if (element == eBeats) {
            platform::appendPaddedNumber(out, divideRoundingTiesToEven(us, 86400000), 3);
        } else {
            const int64_t milliBeats = divideRoundingTiesToEven(us, 86400);
            platform::appendPaddedNumber(out, milliBeats / 1000, 3);
            out += QLatin1Char('.');
            platform::appendPaddedNumber(out, milliBeats % 1000, 3);
        }
        return;
    }
    case eInternetDate:
    case eInternetLongDate: {
        const SYSTEMTIME day = decodeInstant(bielMeanTime(m.utc).day);
        out += element == eInternetDate ? m_locale.shortDate(day) : m_locale.longDate(day);
        return;
    }
    case kEnvironmentElement: {
        QString value;
        if (ExpandEnvironmentVariable(word.mid(1, word.size() - 2).toString(), value))
            out += value;
        else
            out += word;
        return;
    }
    default:
        out += word;
        return;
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

} // namespace quorvel
