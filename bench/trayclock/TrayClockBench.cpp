// Preparing and drawing a two-clock tray layout with a gradient background, per frame,
// as the preview and the panel do once a second. Goal: under 1 ms per frame. Beside them, a
// second of the taskbar clock (both texts formatted anew and painted over the face) and a
// label's second in a frame of the same size, with warm caches; bench_tray measures the
// whole processes.
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/SystemAppearance.h"
#include "trayclock/ClockPreview.h"
#include "trayclock/TrayClockDrawer.h"

#include <QTime>
#include <optional>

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

// A frame of the prepared drawer's size; none when it did not prepare.
std::optional<QImage> preparedFrame(benchmark::State &state, TTrayClockDrawer &drawer, const Layout &l,
                                    QImage::Format format = QImage::Format_ARGB32)
{
    if (!prepared(state, drawer, l))
        return std::nullopt;
    return QImage(drawer.GetRequiredSize(), format);
}

void BM_PrepareAndDraw(benchmark::State &state)
{
    Layout l;
    TTrayClockDrawer drawer;
    std::optional<QImage> prepared = preparedFrame(state, drawer, l);
    if (!prepared)
        return;
    QImage &frame = *prepared;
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
    std::optional<QImage> prepared = preparedFrame(state, drawer, l);
    if (!prepared)
        return;
    QImage &frame = *prepared;
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        QPainter g(&frame);
        drawer.Draw(g, 0, 0, frame.width(), frame.height());
    }
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMicrosecond);

// What the taskbar clock does each second: both clocks with seconds formatted for the new
// second and painted over the widget's face.
void BM_SecondOfTwoClocks(benchmark::State &state)
{
    Layout l;
    l.layout->Clocks->Clock(0)->FormatString = QStringLiteral("ddd HH:mm:ss");
    TTrayClockDrawer drawer;
    std::optional<QImage> prepared = preparedFrame(state, drawer, l, QImage::Format_ARGB32_Premultiplied);
    if (!prepared)
        return;
    QImage &frame = *prepared;
    core::UtcTime t = core::currentUtcTime();
    for (auto _ : state) {
        t += core::Days(1.0 / 86400);
        drawer.SetTextSource({t, nullptr});
        QPainter g(&frame);
        PaintTrayClockPreview(g, frame.size(), drawer, frame.height(), QImage());
    }
}
BENCHMARK(BM_SecondOfTwoClocks)->Unit(benchmark::kMicrosecond);

// The peer: a label's second, the time as text painted over the face of a widget of the
// same size.
void BM_SecondOfLabel(benchmark::State &state)
{
    Layout l;
    TTrayClockDrawer drawer;
    std::optional<QImage> prepared = preparedFrame(state, drawer, l, QImage::Format_ARGB32_Premultiplied);
    if (!prepared)
        return;
    QImage &frame = *prepared;
    QTime t = QTime::currentTime();
    for (auto _ : state) {
        t = t.addSecs(1);
        const QString text = t.toString(QStringLiteral("HH:mm:ss"));
        QPainter g(&frame);
        g.fillRect(frame.rect(), Qt::lightGray);
        g.drawText(frame.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}
BENCHMARK(BM_SecondOfLabel)->Unit(benchmark::kMicrosecond);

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
