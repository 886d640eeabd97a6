// Preparing and drawing a two-clock tray layout with a gradient background, per frame,
// as the preview and the panel do once a second. Goal: under 1 ms per frame.
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/SystemAppearance.h"
#include "trayclock/TrayClockDrawer.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
using namespace quorvel::trayclock;

namespace {

using namespace quorvel;
using namespace quorvel::options;

struct Layout {
    Layout() : font(TZintOptions::Create<TFontOptions>()), layout(TZintOptions::Create<TTrayClockLayoutOptions>())
    {
        font->TypefaceName = QStringLiteral("DejaVu Sans");
        font->FontSize = 9;
        layout->ClocksMode = TTrayClockLayoutOptions::cmMultipleClock;
        layout->Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsGradientFill;
        layout->Background->GradientColor1 = platform::colorValue(QColor(30, 60, 120));
        layout->Background->GradientColor2 = platform::colorValue(QColor(90, 140, 200));
        layout->DefaultClock->FormatString = QStringLiteral("HH:mm:ss");
        auto second = TZintOptions::Create<TClockLayoutOptions>();
        second->FormatString = QStringLiteral("ddd dd.MM.");
        second->EnableTimeZone = true;
        second->TimeZoneName = QStringLiteral("Tokyo Standard Time");
        layout->Clocks->Add(std::move(second));
    }
    std::unique_ptr<TFontOptions> font;
    std::unique_ptr<TTrayClockLayoutOptions> layout;
};

// A drawer that could not prepare would time an empty frame: such a run is an error.
bool prepared(benchmark::State &state, TTrayClockDrawer &drawer, const Layout &l)
{
    if (drawer.Prepare(l.layout.get(), l.font.get()) && !drawer.GetRequiredSize().isEmpty())
        return true;
    state.SkipWithError("the tray clock drawer did not prepare");
    return false;
}

void BM_PrepareAndDraw(benchmark::State &state)
{
    Layout l;
    TTrayClockDrawer drawer;
    if (!prepared(state, drawer, l))
        return;
    QImage frame(drawer.GetRequiredSize(), QImage::Format_ARGB32);
    for (auto _ : state) {
        if (!drawer.Prepare(l.layout.get(), l.font.get())) {
            state.SkipWithError("the tray clock drawer did not prepare");
            break;
        }
        frame.fill(Qt::transparent);
        QPainter g(&frame);
        drawer.Draw(g, 0, 0, frame.width(), frame.height());
    }
    state.counters["width"] = frame.width();
    state.counters["height"] = frame.height();
}
BENCHMARK(BM_PrepareAndDraw)->Unit(benchmark::kMicrosecond);

void BM_DrawOnly(benchmark::State &state)
{
    Layout l;
    TTrayClockDrawer drawer;
    if (!prepared(state, drawer, l))
        return;
    QImage frame(drawer.GetRequiredSize(), QImage::Format_ARGB32);
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        QPainter g(&frame);
        drawer.Draw(g, 0, 0, frame.width(), frame.height());
    }
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    quorvel::platform::installDesktopPlatform();
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
