/*
 * Turns the options and a selected date into a run of months, then a grid with one origin per
 * month, then a painted image. LayoutPage measures with the drawer and records the result in a
 * PageLayout; painting and hit-testing take their positions from it. A layout therefore fits only
 * while the drawer keeps the options it was measured with.
 */
#include "calendar/CalendarPage.h"

#include "calendar/MonthCalendarDrawer.h"
#include "platform/desktop/SystemAppearance.h"

#include <QPainter>
#include <algorithm>

namespace quorvel::calendar {

namespace {
constexpr int kMargin = 8;
constexpr int kGap = 10;
} // namespace

QDate MoveByMonths(const QDate &date, int months)
{
    return date.addMonths(months);  // keeps the day where it exists, else the month's last
}

MonthPage PageOfMonths(const TCalendarOptions &options, const QDate &selected)
{
    const int y = selected.year(), m = selected.month();
    switch (options.MonthsInCal) {
    case TCalendarOptions::micSingleMonth:
        return {QDate(y, m, 1), 1};
    case TCalendarOptions::micQuarter:
        // Integer division finds the quarter: August gives (8 - 1) / 3 * 3 + 1 = 7, so the page
        // starts in July.
        return {QDate(y, (m - 1) / 3 * 3 + 1, 1), 3};
    case TCalendarOptions::micHalfYear:
        return {QDate(y, m <= 6 ? 1 : 7, 1), 6};
    case TCalendarOptions::micYear:
        return {QDate(y, 1, 1), 12};
    default: {
        // With MonthsBefore 1 and MonthsAfter 2, a selection in May shows April to July, four
        // months.
        const QDate back = MoveByMonths(selected, -int(options.MonthsBefore));
        return {QDate(back.year(), back.month(), 1), options.MonthsBefore + options.MonthsAfter + 1};
    }
    }
}

PageLayout LayoutPage(const TMonthCalendarDrawer &drawer, const TCalendarOptions &options, const QDate &selected)
{
    const MonthPage page = PageOfMonths(options, selected);
    PageLayout layout;
    layout.columns = std::min(page.count, std::max(1, int(options.MonthsInDisplayRow)));
    // Rounds up: 12 months in 5 columns need (12 + 4) / 5 = 3 rows, the last one partly filled.
    layout.rows = (page.count + layout.columns - 1) / layout.columns;
    const bool vertical = drawer.Options().WeeksLayout == TMonthCalOptions::wlVertical;
    const QSize six = drawer.GetMaxMonthSize();
    // Only one direction varies with a month's week count. Horizontal weeks give all columns one
    // width and each row the height of its tallest month; vertical weeks swap the two.
    QList<int> widths(layout.columns, vertical ? 0 : six.width());
    QList<int> heights(layout.rows, vertical ? six.height() : 0);
    for (int i = 0; i < page.count; ++i) {
        const QDate month = page.first.addMonths(i);
        layout.months.append(month);
        const QSize size = drawer.GetMonthSize(month.year(), month.month());
        const int c = i % layout.columns, r = i / layout.columns;
        if (vertical)
            widths[c] = std::max(widths[c], size.width());
        else
            heights[r] = std::max(heights[r], size.height());
    }
    for (int i = 0; i < page.count; ++i) {
        const int c = i % layout.columns, r = i / layout.columns;
        // With column widths of 202, the third column starts at 8 + 2 * 10 + 2 * 202 = 432.
        int x = kMargin + kGap * c, y = kMargin + kGap * r;
        for (int k = 0; k < c; ++k)
            x += widths[k];
        for (int k = 0; k < r; ++k)
            y += heights[k];
        layout.origins.append(QPoint(x, y));
    }
    int width = kGap * (layout.columns - 1) + 2 * kMargin, height = kGap * (layout.rows - 1) + 2 * kMargin;
    for (int w : widths)
        width += w;
    for (int h : heights)
        height += h;
    layout.size = QSize(width, height);
    return layout;
}

QDate FirstDayOfPage(const PageLayout &layout) { return layout.months.isEmpty() ? QDate() : layout.months.first(); }

QDate LastDayOfPage(const PageLayout &layout)
{
    return layout.months.isEmpty() ? QDate() : layout.months.last().addMonths(1).addDays(-1);
}

std::optional<QDate> DayAtPoint(const TMonthCalendarDrawer &drawer, const PageLayout &layout, const QPoint &point)
{
    for (qsizetype i = 0; i < layout.months.size() && i < layout.origins.size(); ++i) {
        const QPoint o = layout.origins[i];
        // The size class and origins must be those PaintPage uses, or points would not match the
        // drawn cells.
        if (auto day = drawer.DayAt(layout.months[i].year(), layout.months[i].month(), TMonthCalendarDrawer::scOwnRows,
                                    o.y(), o.x(), point))
            return day;
    }
    return std::nullopt;
}

void PaintPage(QPainter &g, TMonthCalendarDrawer &drawer, const PageLayout &layout, const QDate &today)
{
    const TMonthCalElementOptions &bg = *drawer.Options().BackgroundElement;
    const QColor fill = bg.Visible ? platform::colorFromValue(bg.Color)
                                   : platform::systemColor(platform::SystemColor::ButtonFace);
    g.fillRect(QRect(QPoint(0, 0), layout.size), fill);
    for (qsizetype i = 0; i < layout.months.size(); ++i)
        drawer.DrawMonth(layout.months[i].year(), layout.months[i].month(), today, TMonthCalendarDrawer::scOwnRows,
                         layout.origins[i].y(), layout.origins[i].x(), g);
}

QImage RenderPage(TMonthCalendarDrawer &drawer, const PageLayout &layout, const QDate &today, qreal ratio)
{
    // Sized in device pixels, 300 by 225 for a 200 by 150 page at 1.5; the ratio set on the image
    // lets PaintPage keep working in page coordinates.
    QImage image(layout.size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter g(&image);
    PaintPage(g, drawer, layout, today);
    // The painter has to let go of the image before it is returned.
    g.end();
    return image;
}

} // namespace quorvel::calendar
