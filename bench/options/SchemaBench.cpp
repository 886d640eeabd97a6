// Saving and loading a schema of 20 presets (each with nested objects and a list of 5
// items) on a registry file in a temporary folder.
#include "bench/options/BenchOptions.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quorvel::bench;

namespace {

const QString kKey = QStringLiteral("Software\\Quorvel\\BenchSchema\\");

std::unique_ptr<TBenchSchema> makeSchema(int presets)
{
    auto s = TZintOptions::CreateAt<TBenchSchema>(HKEY_CURRENT_USER, kKey);
    auto &cur = *s->CurrentAs<TBenchOptions>();
    for (int p = 0; p < presets; ++p) {
        cur.Width = 100 + p;
        cur.Caption = QStringLiteral("Preset %1").arg(p);
        cur.Items->Clear();
        for (int i = 0; i < 5; ++i) {
            auto item = TZintOptions::Create<TBenchItem>();
            item->Format = QStringLiteral("dddd, d MMMM yyyy HH:mm:ss");
            item->Zone = QStringLiteral("W. Europe Standard Time");
            item->Left = i * 10;
            cur.Items->Add(std::move(item));
        }
        s->SaveElement(cur.Caption);
    }
    s->MarkUnsaved();
    return s;
}

void BM_SaveSchema20(benchmark::State &state)
{
    auto s = makeSchema(20);
    for (auto _ : state) {
        const auto st = s->Save();
        if (!st.ok())
            state.SkipWithError(st.message.toLocal8Bit().constData());
    }
}
BENCHMARK(BM_SaveSchema20)->Unit(benchmark::kMillisecond);

void BM_LoadSchema20(benchmark::State &state)
{
    if (!makeSchema(20)->Save().ok()) {
        state.SkipWithError("save failed");
        return;
    }
    auto s = TZintOptions::CreateAt<TBenchSchema>(HKEY_CURRENT_USER, kKey);
    for (auto _ : state) {
        const auto r = s->Load();
        if (!r.ok() || s->Elements()->Count() != 20)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadSchema20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    qputenv("QUORVEL_REGISTRY", dir.filePath("bench.sqlite3").toLocal8Bit());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
