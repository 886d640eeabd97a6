// The clock text engine beside strftime and QDateTime::toString for the same texts.
#include "core/ClockText.h"
#include "core/TimeZones.h"

#include <QDateTime>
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

void strftimeFormat(benchmark::State &state, const char *format)
{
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
void BM_Strftime_Short(benchmark::State &s) { strftimeFormat(s, "%H:%M:%S"); }
void BM_QDateTime_Short(benchmark::State &s) { qtFormat(s, kShort); }
void BM_Engine_Long(benchmark::State &s) { engineFormat(s, kLong); }
void BM_Strftime_Long(benchmark::State &s) { strftimeFormat(s, "%A, %e %B %Y %H:%M:%S %Z"); }
void BM_QDateTime_Long(benchmark::State &s) { qtFormat(s, QStringLiteral("dddd, d MMMM yyyy HH:mm:ss t")); }
void BM_Engine_Local(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatClockTextLocal(kShort));
}

BENCHMARK(BM_Engine_Short);
BENCHMARK(BM_Strftime_Short);
BENCHMARK(BM_QDateTime_Short);
BENCHMARK(BM_Engine_Long);
BENCHMARK(BM_Strftime_Long);
BENCHMARK(BM_QDateTime_Long);
BENCHMARK(BM_Engine_Local);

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
    }

private:
    std::map<std::string, double> m_ns;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
