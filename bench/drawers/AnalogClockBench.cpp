// Drawing one analog clock frame from each shipped skin (the desktop clock redraws every
// second), and loading a skin.
#include "platform/desktop/DesktopPlatform.h"
#include "deskclock/AnalogClockDrawer.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
using namespace quorvel::deskclock;

using quorvel::core::LocalTime;
using quorvel::deskclock::TAnalogClockDrawer;

namespace {
QString skin(int n) { return QStringLiteral(QUORVEL_BIN_DIR "/Images/clock%1.cfg").arg(n); }

void BM_AnalogClockFrame(benchmark::State &state)
{
    TAnalogClockDrawer drawer;
    // The skin is loaded once, ahead of the timed loop; the image below takes its size from the
    // drawer, so an invalid size ends the run here.
    if (!drawer.LoadSkin(skin(int(state.range(0)))) || !drawer.GetClockSize().isValid()) {
        state.SkipWithError("skin not found");
        return;
    }
    QImage frame(drawer.GetClockSize(), QImage::Format_ARGB32_Premultiplied);
    LocalTime t(46085.25);
    for (auto _ : state) {
        // The image is reused, so without this clearing earlier frames could show through; its
        // cost is part of the measured time.
        frame.fill(Qt::transparent);
        QPainter g(&frame);
        drawer.Draw(g, t);
        t += std::chrono::seconds(1);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_AnalogClockFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_AnalogClockLoadSkin(benchmark::State &state)
{
    for (auto _ : state) {
        // A new drawer each pass: its construction and destruction are timed along with the load.
        TAnalogClockDrawer drawer;
        benchmark::DoNotOptimize(drawer.LoadSkin(skin(2)));
    }
}
BENCHMARK(BM_AnalogClockLoadSkin)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    // Must precede QGuiApplication, which picks its platform plugin on construction. A value set
    // by the caller is kept; an empty one counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    quorvel::platform::installDesktopPlatform();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
