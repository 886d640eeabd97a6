// Saving and loading a schema of 20 presets (each with a dozen values, a nested object and
// a list of 5 items) on a registry file in a temporary folder.
#include "options/SettingsKeys.h"
#include "tests/support/samples/SampleOptions.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quorvel::test;

namespace {

const QString kKey = SettingsKey(QStringLiteral("BenchSchema"));

// Fills the one current object again for each preset and stores it under its caption: 20 presets
// give "Preset 0" to "Preset 19" with widths 100 to 119.
std::unique_ptr<TSampleSchema> makeSchema(int presets)
{
    auto s = TZintOptions::CreateAt<TSampleSchema>(HKEY_CURRENT_USER, kKey);
    auto &cur = *s->CurrentAs<TSampleOptions>();
    for (int p = 0; p < presets; ++p) {
        cur.Width = 100 + p;
        cur.Caption = QStringLiteral("Preset %1").arg(p);
        // The list carries over from the previous round; without clearing it, the twentieth preset
        // would hold 100 fonts instead of 5.
        cur.Fonts->Clear();
        for (int i = 0; i < 5; ++i) {
            auto item = TZintOptions::Create<TSampleFont>();
            item->FontName = QStringLiteral("DejaVu Sans Condensed");
            item->Size = 8 + i;
            cur.Fonts->Add(std::move(item));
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
    // Writes its own data, so this benchmark also works when a filter leaves the saving one out.
    if (!makeSchema(20)->Save().ok()) {
        state.SkipWithError("save failed");
        return;
    }
    // A second schema object on the same key, so the presets counted below come from the store and
    // not from makeSchema.
    auto s = TZintOptions::CreateAt<TSampleSchema>(HKEY_CURRENT_USER, kKey);
    for (auto _ : state) {
        const auto r = s->Load();
        // The same object is loaded on every pass, so the count also shows that repeated loads do
        // not pile up presets.
        if (!r.ok() || s->Elements()->Count() != 20)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadSchema20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Lives until main returns, so the folder outlasts the benchmarks and is removed after them.
    QTemporaryDir dir;
    qputenv("QUORVEL_REGISTRY", dir.filePath("bench.sqlite3").toLocal8Bit());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
