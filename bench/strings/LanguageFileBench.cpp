// Loading a language file of 25,000 and 100,000 ids: the time should grow with the size
// of the file, not with its square.
#include "strings/Localization.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quorvel::strings;

namespace {

// A language file with ids above the built-in ones, so that every line adds a text.
QString writeLanguageFile(const QTemporaryDir &dir, int ids)
{
    QByteArray text = "[Common]\n";
    for (int i = 1; i <= ids; ++i)
        text += QByteArray::number(1000000 + i) + "=Text number " + QByteArray::number(i) + "\n";
    const QString path = dir.filePath(QStringLiteral("Bench%1.lng").arg(ids));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        throw std::runtime_error("cannot write the benchmark's language file");
    return path;
}

void BM_LoadLanguageFile(benchmark::State &state)
{
    const int ids = int(state.range(0));
    const QTemporaryDir dir;
    const QString path = writeLanguageFile(dir, ids);
    for (auto _ : state) {
        InitDefaultStrings();
        benchmark::DoNotOptimize(LoadLanguageFile(path));
    }
    FreeStrings();
    state.counters["ids/s"] = benchmark::Counter(ids, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_LoadLanguageFile)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
