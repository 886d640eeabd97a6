// A page of the calendar window: which months it shows, where the blocks go, the painted
// background, and a zero MonthsInDisplayRow.
#include "calendar/CalendarPage.h"
#include "calendar/MonthCalendarDrawer.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace quorvel::calendar;
using namespace quorvel::options;
using quorvel::options::TZintOptions;

namespace {
// Builds options for one page. The before and after counts matter for custom pages; the other
// kinds have a fixed number of months, as the table in MonthsOfAPage shows.
std::unique_ptr<TCalendarOptions> calendar(TCalendarOptions::TMonthsInCalOptions mic, int before = 1, int after = 1, int perRow = 3)
{
    auto o = TZintOptions::Create<TCalendarOptions>();
    o->MonthsInCal = mic;
    o->MonthsBefore = uchar(before);
    o->MonthsAfter = uchar(after);
    o->MonthsInDisplayRow = ushort(perRow);
    // Block sizes depend on the font, so the tests register one and select it by family name and
    // size instead of taking the desktop's default.
    QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    o->MonthCalendar->Font->TypefaceName = QStringLiteral("DejaVu Sans");
    o->MonthCalendar->Font->FontSize = 9;
    return o;
}
} // namespace

TEST(CalendarPage, MonthsOfAPage)
{
    // Fixed kinds start at the block that contains the selected month: May falls in the quarter
    // from April, 30 June in the half year from January, 1 August in the one from July. A custom
    // page starts `before` months earlier and holds before + 1 + after months, so 2 and 0 from
    // March give January and a count of 3. The first date is day 1 even when the selected day is
    // 31.
    struct Case {
        TCalendarOptions::TMonthsInCalOptions mic;
        int before, after;
        QDate selected;
        QDate first;
        int count;
    } cases[] = {
        {TCalendarOptions::micSingleMonth, 1, 1, QDate(2026, 5, 17), QDate(2026, 5, 1), 1},
        {TCalendarOptions::micQuarter, 1, 1, QDate(2026, 5, 17), QDate(2026, 4, 1), 3},
        {TCalendarOptions::micQuarter, 1, 1, QDate(2026, 2, 17), QDate(2026, 1, 1), 3},  // a page back from May
        {TCalendarOptions::micHalfYear, 1, 1, QDate(2026, 8, 1), QDate(2026, 7, 1), 6},
        {TCalendarOptions::micHalfYear, 1, 1, QDate(2026, 6, 30), QDate(2026, 1, 1), 6},
        {TCalendarOptions::micYear, 1, 1, QDate(2026, 8, 1), QDate(2026, 1, 1), 12},
        {TCalendarOptions::micCustom, 1, 1, QDate(2026, 1, 15), QDate(2025, 12, 1), 3},
        {TCalendarOptions::micCustom, 2, 0, QDate(2026, 3, 31), QDate(2026, 1, 1), 3},
        {TCalendarOptions::micCustom, 0, 5, QDate(2026, 3, 31), QDate(2026, 3, 1), 6},
        {TCalendarOptions::TMonthsInCalOptions(7), 1, 2, QDate(2026, 3, 31), QDate(2026, 2, 1), 4},  // unknown: custom
    };
    for (const Case &c : cases) {
        const MonthPage page = PageOfMonths(*calendar(c.mic, c.before, c.after), c.selected);
        EXPECT_EQ(page.first, c.first) << int(c.mic) << " " << c.selected.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(page.count, c.count) << int(c.mic);
    }
    // The day is clamped to the length of the target month, 28 or 29 for February. A shift of 13
    // from January 2026 carries into the next year.
    EXPECT_EQ(MoveByMonths(QDate(2026, 3, 31), -1), QDate(2026, 2, 28));
    EXPECT_EQ(MoveByMonths(QDate(2024, 3, 31), -1), QDate(2024, 2, 29));
    EXPECT_EQ(MoveByMonths(QDate(2026, 1, 15), 13), QDate(2027, 2, 15));
}

TEST(CalendarPage, BlocksInRowsWithGapsAndMargins)
{
    // Columns are the months per row, at least 1 and at most the 3 months present; rows are 3
    // divided by that, rounded up. Two per row thus gives 2 columns and 2 rows, the second row
    // partly filled.
    struct Case {
        const char *name;
        int perRow;
        TMonthCalOptions::TMonthCalWeeksLayout layout;
        int columns, rows;
    } cases[] = {
        {"three in a row", 3, TMonthCalOptions::wlHorizontal, 3, 1},
        {"two per row wraps", 2, TMonthCalOptions::wlHorizontal, 2, 2},
        {"zero per row lays out as one", 0, TMonthCalOptions::wlHorizontal, 1, 3},
        {"vertical, three in a row", 3, TMonthCalOptions::wlVertical, 3, 1},
        {"more per row than months", 6, TMonthCalOptions::wlVertical, 3, 1},
    };
    // January to March 2026 from Sunday: 5, 4 and 5 week rows.
    for (const Case &c : cases) {
        auto o = calendar(TCalendarOptions::micCustom, 1, 1, c.perRow);
        o->MonthCalendar->WeeksLayout = c.layout;
        TMonthCalendarDrawer drawer;
        // The drawer is prepared with these options first, because both LayoutPage() and the sizes
        // read below come from it.
        ASSERT_TRUE(drawer.Prepare(o->MonthCalendar));
        const PageLayout page = LayoutPage(drawer, *o, QDate(2026, 2, 14));
        EXPECT_EQ(o->MonthsInDisplayRow, c.perRow) << "the stored value is left alone";
        ASSERT_EQ(page.columns, c.columns) << c.name;
        ASSERT_EQ(page.rows, c.rows) << c.name;
        ASSERT_EQ(page.months, (QList<QDate>{QDate(2026, 1, 1), QDate(2026, 2, 1), QDate(2026, 3, 1)})) << c.name;
        const QSize six = drawer.GetMaxMonthSize();
        const QSize jan = drawer.GetMonthSize(2026, 1), feb = drawer.GetMonthSize(2026, 2);
        // A check on the test data: if January and February had the same size, the maximum over a
        // row or column could not be told from any single month's size.
        ASSERT_NE(jan, feb);
        // Horizontal: every column is a six-row block wide, a row as high as its highest
        // month. Vertical: the other way round.
        const bool h = c.layout == TMonthCalOptions::wlHorizontal;
        // The expected sizes are worked out separately from LayoutPage(). The dimension fixed at
        // six rows is filled in now; the other starts at 0 and grows to the largest month.
        // Horizontal with two columns, the first row takes January's 5 week rows over February's
        // 4, and the second row takes March's.
        QList<int> widths(c.columns, h ? six.width() : 0), heights(c.rows, h ? 0 : six.height());
        for (int i = 0; i < 3; ++i) {
            const QSize s = drawer.GetMonthSize(2026, i + 1);
            if (h)
                heights[i / c.columns] = std::max(heights[i / c.columns], s.height());
            else
                widths[i % c.columns] = std::max(widths[i % c.columns], s.width());
        }
        // Walks the months in reading order from the 8 pixel margins.
        int x = 8, y = 8;
        for (int i = 0; i < 3; ++i) {
            const int col = i % c.columns, row = i / c.columns;
            // A new row returns to the left margin and moves down by the height of the row just
            // finished plus the 10 pixel gap. With one column this happens for each month after
            // the first.
            if (col == 0 && i > 0) {
                x = 8;
                y += heights[row - 1] + 10;
            }
            EXPECT_EQ(page.origins[i], QPoint(x, y)) << c.name << " month " << i;
            x += widths[col] + 10;
        }
        // 16 is the two outer margins of 8, and gaps count only between blocks: three columns add
        // 20, one column adds none.
        int width = 16 + 10 * (c.columns - 1), height = 16 + 10 * (c.rows - 1);
        for (int w : widths)
            width += w;
        for (int hh : heights)
            height += hh;
        EXPECT_EQ(page.size, QSize(width, height)) << c.name;
    }
}

TEST(CalendarPage, PaintsTheBackgroundAndTheBlocks)
{
    for (bool visible : {true, false}) {
        auto o = calendar(TCalendarOptions::micQuarter);
        // The alpha byte is FF, so the pixel read back from the image equals the stored colour
        // without blending.
        o->MonthCalendar->BackgroundElement->Color = qint32(0xFF203040u);
        o->MonthCalendar->BackgroundElement->Visible = visible;
        o->MonthCalendar->ColorsFromTheme = false;  // the stored background paints
        TMonthCalendarDrawer drawer;
        ASSERT_TRUE(drawer.Prepare(o->MonthCalendar));
        const PageLayout page = LayoutPage(drawer, *o, QDate(2026, 5, 17));
        const QImage img = RenderPage(drawer, page, QDate(2026, 5, 17));
        ASSERT_EQ(img.size(), page.size);
        // This pixel lies within the 8 pixel margin, outside the blocks, so it shows the bare
        // background and serves as the reference for the checks below.
        const QRgb corner = img.pixel(1, 1);
        // With the background element hidden, the page falls back to the palette's button colour
        // instead of staying transparent.
        if (visible)
            EXPECT_EQ(corner, 0xFF203040u);
        else
            EXPECT_EQ(corner, QGuiApplication::palette().color(QPalette::Button).rgb());
        // Each block has ink of its own inside it, none in the gaps between blocks.
        for (qsizetype i = 0; i < page.origins.size(); ++i) {
            // The quarter around May begins in April, so block i is month 4 + i.
            const QRect block(page.origins[i], drawer.GetMonthSize(2026, 4 + int(i)));
            bool ink = false;
            for (int y = block.top(); y <= block.bottom() && !ink; ++y)
                for (int x = block.left(); x <= block.right() && !ink; ++x)
                    ink = img.pixel(x, y) != corner;
            EXPECT_TRUE(ink) << "block " << i;
            // Five pixels left of a block is the middle of the 10 pixel gap. The quarter's three
            // months share one row, so that column must be plain background over the full image
            // height. Block 0 has a margin on its left instead of a gap.
            if (i > 0) {
                for (int y = 0; y < img.height(); ++y)
                    EXPECT_EQ(img.pixel(page.origins[i].x() - 5, y), corner) << "gap before block " << i;
            }
        }
    }
}
