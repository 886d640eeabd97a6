// The clock text engine: expands a format string for a zone and a moment into text.
#pragma once

#include "core/FormatElements.h"
#include "core/Instant.h"
#include "platform/locale/LocaleFormat.h"
#include "platform/system/SystemFigures.h"
#include "platform/time/ZoneRecords.h"

#include <QString>
#include <memory>
#include <optional>

namespace quorvel::core {

// The platform's broken-down time and zone-rules records, as the published operations name them.
using platform::SYSTEMTIME;
using platform::TIME_ZONE_INFORMATION;

// Formatting with one locale and one set of system-figure sources. The process-wide
// engine (defaultClockTextEngine) holds the CPU sampling state that every clock shares,
// so that the processor is sampled at most once per half second however many clocks ask.
class ClockTextEngine {
public:
    explicit ClockTextEngine(platform::LocaleFormatter locale = {}, platform::SystemFigureSources figures = {});
    ~ClockTextEngine();

    // Throws platform::CpuUsageError when "%cpu" is asked for and cannot be sampled.
    QString format(const QString &format, const TIME_ZONE_INFORMATION &rules, const QString &zoneKeyName,
                   UtcTime utc);
    // The computer's own zone: the catalogue zone FindLocalZone finds, else the system
    // zone's own rules with no key name.
    QString formatLocal(const QString &format, UtcTime utc);

    const platform::LocaleFormatter &locale() const { return m_locale; }

    // Takes a processor sample now, so that the next "%cpu" (a quarter second later or more)
    // shows the load between the two: a one-shot text has no earlier sample to compare.
    // Throws platform::CpuUsageError when the counters cannot be read.
    void primeCpuUsage();

private:
    struct Moment;
    struct PeriodCache;
    const std::optional<struct DaylightPeriod> &daylightPeriod(const TIME_ZONE_INFORMATION &rules, UtcTime utc);
    void appendElement(QString &out, FormatElement element, QStringView word, const Moment &m);
    QString cpuUsage(UtcTime utc);

    platform::LocaleFormatter m_locale;
    platform::SystemFigureSources m_figures;
    std::unique_ptr<platform::CpuSampler> m_cpu;
    UtcTime m_lastCpuSample;
    bool m_cpuPrimed = false;  // the last sample is a priming one: the next "%cpu" samples
    std::unique_ptr<PeriodCache> m_periods;
    struct LocalYear {
        UtcTime start{1}, end{0};  // empty at first
        int year = 0;
    } m_localYear;
};

ClockTextEngine &defaultClockTextEngine();

QString FormatClockText(const QString &format, const TIME_ZONE_INFORMATION &zoneRules, const QString &zoneKeyName,
                        UtcTime utcInstant);
QString FormatClockTextForZone(const QString &format, const TIME_ZONE_INFORMATION &zoneRules,
                               const QString &zoneKeyName);
QString FormatClockTextLocal(const QString &format);

// The value of an environment variable with "%NAME%" references inside it expanded;
// false when the variable is absent or empty.
bool ExpandEnvironmentVariable(const QString &name, QString &value);

// ISO 8601 week number and day of year of a local date.
int IsoWeekNumber(int year, int month, int day);
int DayOfYear(int year, int month, int day);

} // namespace quorvel::core
