// A 12-month calendar page: preparing the drawer, laying the page out and painting it, as
// the calendar window does on every change of month or options.
#include "calendar/CalendarPage.h"
#include "calendar/MonthCalendarDrawer.h"

#include <QPainter>
#include <benchmark/benchmark.h>

using namespace quorvel::calendar;
using namespace quorvel::options;

namespace {
void BM_CalendarYearPage(benchmark::State &state)
{
    auto options = quorvel::options::TZintOptions::Create<TCalendarOptions>();
    options->MonthsInCal = TCalendarOptions::micYear;
    options->MonthsInDisplayRow = 4;
    options->MonthCalendar->WeeksLayout = TMonthCalOptions::TMonthCalWeeksLayout(state.range(0));
    const QDate today(2026, 3, 4);
    QImage page;
    for (auto _ : state) {
        TMonthCalendarDrawer drawer;
        drawer.Prepare(options->MonthCalendar);
        const PageLayout layout = LayoutPage(drawer, *options, today);
        if (page.size() != layout.size)
            page = QImage(layout.size, QImage::Format_ARGB32_Premultiplied);
        QPainter g(&page);
        PaintPage(g, drawer, layout, today);
        g.end();
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_CalendarYearPage)->Arg(TMonthCalOptions::wlHorizontal)->Arg(TMonthCalOptions::wlVertical)->Unit(benchmark::kMillisecond);
} // namespace
