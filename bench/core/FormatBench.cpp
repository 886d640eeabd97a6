// The clock text engine beside strftime and QDateTime::toString for the same texts in the
// same zone: the engine formats for W. Europe Standard Time, strftime under
// TZ=Europe/Berlin, and main() checks once that both print the same text. The local-zone
// pair runs in the process's own zone as users have it (TZ usually unset).
#include "core/ClockText.h"
#include "core/TimeZones.h"

#include <QDateTime>
#include <QTimeZone>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace quorvel::core;

using namespace quorvel;

namespace {

struct Fixture {
    ClockTextEngine engine{platform::LocaleFormatter(QLocale(QStringLiteral("en_US")))};
    TIME_ZONE_INFORMATION rules = ZoneAt(FindZoneByKeyName(QStringLiteral("W. Europe Standard Time"))).rules;
    QString key = QStringLiteral("W. Europe Standard Time");
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

const QString kShort = QStringLiteral("HH:mm:ss");
const QString kLong = QStringLiteral("dddd, d MMMM yyyy HH:mm:ss z");

void engineFormat(benchmark::State &state, const QString &format)
{
    Fixture &f = fixture();
    UtcTime t = currentUtcTime();
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.engine.format(format, f.rules, f.key, t));
        t += std::chrono::seconds(1);
    }
}

const char kStrftimeShort[] = "%H:%M:%S";
const char kStrftimeLong[] = "%A, %-d %B %Y %H:%M:%S %Z";  // "d" has no padding, as %-d

// TZ=Europe/Berlin for as long as it lives, then the process's own zone again.
class BerlinZone {
public:
    BerlinZone() : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    ~BerlinZone()
    {
        m_had ? void(qputenv("TZ", m_old)) : void(qunsetenv("TZ"));
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

void strftimeFormat(benchmark::State &state, const char *format)
{
    const BerlinZone zone;
    time_t now = time(nullptr);
    char buf[128];
    for (auto _ : state) {
        struct tm tm;
        localtime_r(&now, &tm);
        benchmark::DoNotOptimize(strftime(buf, sizeof buf, format, &tm));
        ++now;
    }
}

void qtFormat(benchmark::State &state, const QString &format)
{
    QDateTime t = QDateTime::currentDateTime();
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.toString(format));
        t = t.addSecs(1);
    }
}

void BM_Engine_Short(benchmark::State &s) { engineFormat(s, kShort); }
void BM_Strftime_Short(benchmark::State &s) { strftimeFormat(s, kStrftimeShort); }
void BM_QDateTime_Short(benchmark::State &s) { qtFormat(s, kShort); }
void BM_Engine_Long(benchmark::State &s) { engineFormat(s, kLong); }
void BM_Strftime_Long(benchmark::State &s) { strftimeFormat(s, kStrftimeLong); }
void BM_QDateTime_Long(benchmark::State &s) { qtFormat(s, QStringLiteral("dddd, d MMMM yyyy HH:mm:ss t")); }
// The path a paint takes for a clock in the computer's own zone, beside what a caller of
// the C library needs for the same: localtime_r, strftime and the QString to draw.
void BM_Engine_Local(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatClockTextLocal(kShort));
}
void BM_Strftime_Local(benchmark::State &state)
{
    char buf[64];
    for (auto _ : state) {
        const time_t now = time(nullptr);
        struct tm tm;
        localtime_r(&now, &tm);
        const size_t n = strftime(buf, sizeof buf, kStrftimeShort, &tm);
        benchmark::DoNotOptimize(QString::fromLatin1(buf, qsizetype(n)));
    }
}

BENCHMARK(BM_Engine_Short);
BENCHMARK(BM_Strftime_Short);
BENCHMARK(BM_QDateTime_Short);
BENCHMARK(BM_Engine_Long);
BENCHMARK(BM_Strftime_Long);
BENCHMARK(BM_QDateTime_Long);
BENCHMARK(BM_Engine_Local);
BENCHMARK(BM_Strftime_Local);

// Prints the ratios the speed goal is stated in, from the run's own figures.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            m_ns[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto ratio = [&](const char *a, const char *b) { return m_ns[a] / m_ns[b]; };
        std::printf("\nratios (lower is faster for the engine):\n");
        std::printf("  HH:mm:ss   engine / strftime   = %.2f (goal <= 2)\n", ratio("BM_Engine_Short", "BM_Strftime_Short"));
        std::printf("  HH:mm:ss   engine / QDateTime  = %.2f (goal < 1)\n", ratio("BM_Engine_Short", "BM_QDateTime_Short"));
        std::printf("  long text  engine / strftime   = %.2f\n", ratio("BM_Engine_Long", "BM_Strftime_Long"));
        std::printf("  long text  engine / QDateTime  = %.2f\n", ratio("BM_Engine_Long", "BM_QDateTime_Long"));
        std::printf("  local zone engine / strftime   = %.2f (goal <= 2)\n", ratio("BM_Engine_Local", "BM_Strftime_Local"));
    }

private:
    std::map<std::string, double> m_ns;
};

} // namespace

// Whether the engine and strftime print the same text for a moment: a benchmark of
// different work would say nothing.
bool sameText(const QString &format, const char *strftimeFormat)
{
    const BerlinZone zone;
    const time_t now = time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    char buf[128];
    const QString c = QString::fromLocal8Bit(buf, qsizetype(strftime(buf, sizeof buf, strftimeFormat, &tm)));
    Fixture &f = fixture();
    const QString engine = f.engine.format(format, f.rules, f.key, utcTimeOf(QDateTime::fromSecsSinceEpoch(now, QTimeZone::utc())));
    if (engine == c)
        return true;
    std::fprintf(stderr, "the engine prints \"%s\" where strftime prints \"%s\"\n", qPrintable(engine), qPrintable(c));
    return false;
}

int main(int argc, char **argv)
{
    if (!sameText(kShort, kStrftimeShort) || !sameText(kLong, kStrftimeLong))
        return 1;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
