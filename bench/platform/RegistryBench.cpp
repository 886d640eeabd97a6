// Opening registry files of 1 MB and of 11 MB (a large store) and reading one value: opening
// checks the header only, so its time should not grow with the file.
#include "platform/store/Registry.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quorvel::platform;

namespace {

// About megabytes MB: keys of 100 values of 1 KB each, in one transaction.
RegStatus fillStore(const QString &file, int megabytes)
{
    Registry store(file);
    Registry::Transaction tx(store, Registry::Transaction::Write);
    const QByteArray data(1024, 'x');
    for (int k = 0; k < megabytes * 10; ++k) {
        RegStatus st;
        const auto key = store.createKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Bench\\K%1").arg(k), KEY_ALL_ACCESS, &st);
        for (int v = 0; key && st.ok() && v < 100; ++v)
            st = key->setValue(RegValue::binary(QStringLiteral("V%1").arg(v), data));
        if (!st.ok())
            return st;
    }
    return tx.commit();
}

void BM_OpenStore(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("store.sqlite3"));
    if (const RegStatus st = fillStore(file, int(state.range(0))); !st.ok()) {
        state.SkipWithError(st.message.toLocal8Bit().constData());
        return;
    }
    for (auto _ : state) {
        Registry store(file);
        const auto key = store.openKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Bench\\K0"), KEY_READ);
        if (!key || !key->value(QStringLiteral("V0")))
            state.SkipWithError("the store cannot be read");
    }
}
BENCHMARK(BM_OpenStore)->Arg(1)->Arg(11)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
