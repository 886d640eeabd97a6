// The month block: sizes in both layouts, and what each cell shows (checked against the
// cell's text drawn alone in the same font), for both week starts, hidden parts, forced
// row counts, today, and months outside the shown years.
#include "calendar/MonthCalendarDrawer.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <gtest/gtest.h>

using namespace quorvel::calendar;
using namespace quorvel::options;
using quorvel::options::TZintOptions;

namespace {

// The colours are 0xAARRGGBB with full alpha. Such values do not fit a signed int, so each is
// written unsigned and converted to qint32, the type the options store. No two are equal, so a
// cell drawn in another element's colour fails the comparison.
constexpr qint32 kCaption = qint32(0xFF800000u), kBase = qint32(0xFF000000u), kHighlight = qint32(0xFFFF0000u),
                 kOther = qint32(0xFF808080u), kToday = qint32(0xFFFFFF00u), kWeek = qint32(0xFF0000FFu),
                 kDayName = qint32(0xFF008000u);
// Neither offset is zero and the two differ, so a block drawn at the image's corner, or with left
// and top swapped, fails the cell checks. DrawMonth takes top before left.
constexpr int kLeft = 5, kTop = 3;

QFont pinnedFont()
{
    // The static registers the font file once per process, however often the function is called.
    // addApplicationFont returns -1 when the file cannot be loaded, and the expectation repeats
    // that failure on every call, so a missing font shows up in each test that draws or measures.
    static const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_GE(id, 0);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(9);
    return f;
}

// The cases fill this struct by position as well as by name. The first seven members must
// therefore keep their order: swapping two of the bools would still compile and would silently
// change what a case such as {wlVertical, dowMonday, true, true, false} hides.
struct Layout {
    TMonthCalOptions::TMonthCalWeeksLayout layout = TMonthCalOptions::wlHorizontal;
    TMonthCalOptions::TDayOfTheWeek start = TMonthCalOptions::dowMonday;
    bool caption = true, dayNames = true, weekNumbers = true, markToday = true, todayVisible = true;
    bool base = true, highlighted = true, otherMonths = true;  // the day elements
};

// The caller owns the result. The tests keep it in a local until their last call on the drawer
// prepared from it.
std::unique_ptr<TMonthCalOptions> options(const Layout &l)
{
    auto o = TZintOptions::Create<TMonthCalOptions>();
    // Called only for its side effect: the family must be registered before Prepare looks it up
    // under the name set on the next line. Name and size there have to stay equal to pinnedFont's,
    // because expectedCell draws with that font.
    pinnedFont();
    o->Font->TypefaceName = QStringLiteral("DejaVu Sans");
    o->Font->FontSize = 9;
    o->Font->Bold = o->Font->Italic = false;
    o->ColorsFromTheme = false;  // the cells are read in the stored colours
    o->CaptionElement->Color = kCaption;
    o->BaseElements->Color = kBase;
    o->HighlightElements->Color = kHighlight;
    o->LastMonthElements->Color = kOther;
    o->TodayElement->Color = kToday;
    o->WeekNumberElements->Color = kWeek;
    o->DayNameElements->Color = kDayName;
    o->CaptionElement->Visible = l.caption;
    o->DayNameElements->Visible = l.dayNames;
    o->WeekNumberElements->Visible = l.weekNumbers;
    o->TodayElement->Visible = l.todayVisible;
    o->BaseElements->Visible = l.base;
    o->HighlightElements->Visible = l.highlighted;
    o->LastMonthElements->Visible = l.otherMonths;
    o->MarkToday = l.markToday;
    o->WeeksLayout = l.layout;
    o->WeekStartsOn = l.start;
    return o;
}

// What a cell shows: text in a colour, on white or on today's fill.
struct Cell {
    // Hidden parts shift the count. With everything visible in the horizontal layout, day cells
    // start at column 1, row 2, after the week numbers, the caption and the day names; with those
    // hidden they start at 0, 0.
    int column, row;  // in cells from the block's corner
    // An empty string asks for a cell with nothing but its background.
    const char *text;
    qint32 color;
    bool todayFill = false;
};

// Draws the cell alone in an image of its own size. The result is compared pixel for pixel with a
// piece cut from the block, so the image format, font, antialiasing hint and alignment all matter:
// a change in how the drawer paints text has to be made here too.
QImage expectedCell(QSize size, const Cell &c)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(c.todayFill ? QColor::fromRgba(QRgb(kToday)) : QColor(Qt::white));
    QPainter g(&img);
    g.setFont(pinnedFont());
    g.setRenderHint(QPainter::TextAntialiasing);
    g.setPen(QColor::fromRgba(QRgb(c.color)));
    g.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter | Qt::TextSingleLine, QString::fromUtf8(c.text));
    return img;
}

QImage drawBlock(TMonthCalendarDrawer &drawer, int year, int month, QDate today, int sizeClass)
{
    // Large enough for the biggest block at the pinned font: 8 columns of 28 px with 1 px gaps are
    // 231 px wide, and 9 rows of 18 px are 170 px high, before the offsets.
    QImage img(300, 300, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter g(&img);
    drawer.DrawMonth(year, month, today, sizeClass, kTop, kLeft, g);
    return img;
}

// Counts exact matches only. Pixels where a digit is blended over today's fill have another colour
// and are left out, so a marked cell gives fewer than width times height.
int yellowPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == QRgb(kToday);
    return n;
}

class MonthCalendarDrawerTest : public ::testing::Test {
protected:
    // The expected day and month names are English, so the default locale is pinned for the whole
    // process before each test. TearDown also runs after a failed ASSERT, so a test that switches
    // the locale does not pass it on to the next.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

// A null options pointer makes Prepare return false. From then on cell sizes read 0 and block
// sizes (-1, -1), which QSize counts as invalid. Drawing in this state must be harmless; the check
// on the picture is that no pixel has today's colour.
TEST_F(MonthCalendarDrawerTest, NotReadyUntilPrepared)
{
    TMonthCalendarDrawer drawer;
    EXPECT_FALSE(drawer.Prepare(nullptr));
    EXPECT_FALSE(drawer.Ready());
    EXPECT_EQ(drawer.CellWidth(), 0);
    EXPECT_EQ(drawer.CellHeight(), 0);
    EXPECT_EQ(drawer.GetMonthSize(2015, 2), QSize(-1, -1));
    EXPECT_EQ(drawer.GetMaxMonthSize(), QSize(-1, -1));
    EXPECT_EQ(drawer.SizeForRows(1), QSize(-1, -1));
    const QImage blank = drawBlock(drawer, 2015, 2, QDate(2015, 2, 10), 0);
    EXPECT_EQ(yellowPixels(blank), 0);
}

TEST_F(MonthCalendarDrawerTest, CellsFollowTheFontMetrics)
{
    // DejaVu Sans 9 pt at 96 dpi: 12 px, average character width 6, text height 14.
    TMonthCalendarDrawer drawer;
    const auto o = options({});
    ASSERT_TRUE(drawer.Prepare(o.get()));
    const QFontMetrics m(pinnedFont());
    // A cell is four average characters wide and one text line high, with 4 px added each way.
    EXPECT_EQ(drawer.CellWidth(), 4 * m.averageCharWidth() + 4);
    EXPECT_EQ(drawer.CellHeight(), m.height() + 4);
    // The literal numbers catch a substituted font. The two checks above compare metrics with
    // metrics and could pass with another font; 28 by 18 holds only for the pinned one at the
    // expected resolution.
    EXPECT_EQ(drawer.CellWidth(), 4 * 6 + 4);
    EXPECT_EQ(drawer.CellHeight(), 14 + 4);

    // A font size of 0 or 65535 (a damaged setting) still gives a usable font.
    for (ushort size : {ushort(0), ushort(65535)}) {
        // The same options object is changed and prepared again, so a second Prepare has to
        // replace the cell size from the first.
        o->Font->FontSize = size;
        ASSERT_TRUE(drawer.Prepare(o.get()));
        // Of the height, 4 px are padding, so anything above 4 means the font has a real text
        // height. The upper limit shows that 65535 was not taken as a point size.
        EXPECT_GT(drawer.CellHeight(), 4) << size;
        EXPECT_LT(drawer.CellHeight(), 400) << size;
    }
}

TEST_F(MonthCalendarDrawerTest, BlockSizes)
{
    struct Case {
        const char *name;
        Layout layout;
        // Classes 1, 2 and 3 stand for four, five and six week rows. SizeForRows takes other
        // values as six.
        int sizeClass;
        // In the horizontal layout the columns are 7 days plus the week numbers, and the rows are
        // the weeks plus caption and day names: class 2 gives 5 + 2 = 7. In the vertical layout
        // the weeks become columns: class 2 gives 5 + 1 = 6 columns and 7 + 2 = 9 rows.
        int columns, rows;  // in cells
    } cases[] = {
        {"horizontal, all parts hidden, four rows", {TMonthCalOptions::wlHorizontal, TMonthCalOptions::dowMonday, false, false, false}, 1, 7, 4},
        {"horizontal, all parts, six rows", {}, 3, 8, 8},
        {"horizontal, all parts, five rows", {}, 2, 8, 7},
        {"horizontal, class 0 counts as six", {}, 0, 8, 8},
        {"horizontal, class 9 counts as six", {}, 9, 8, 8},
        {"vertical, all parts, five rows", {TMonthCalOptions::wlVertical}, 2, 6, 9},
        {"vertical, no week numbers, four rows", {TMonthCalOptions::wlVertical, TMonthCalOptions::dowMonday, true, true, false}, 1, 5, 8},
        {"vertical, no caption, no day names", {TMonthCalOptions::wlVertical, TMonthCalOptions::dowMonday, false, false, true}, 3, 6, 8},
    };
    for (const Case &c : cases) {
        TMonthCalendarDrawer drawer;
        const auto o = options(c.layout);
        ASSERT_TRUE(drawer.Prepare(o.get()));
        // Neighbouring cells are 1 px apart, so the step is the cell size plus 1. The last cell
        // has no gap after it, hence the -1 below: 8 columns of 28 px give 8 * 29 - 1 = 231.
        const int cw = drawer.CellWidth() + 1, ch = drawer.CellHeight() + 1;
        EXPECT_EQ(drawer.SizeForRows(c.sizeClass), QSize(c.columns * cw - 1, c.rows * ch - 1)) << c.name;
    }

    struct Month {
        int year, month;
        // The week start decides the row count. February 2015 fills exactly four rows from Sunday,
        // but from Monday six January days come first, and 6 + 28 = 34 cells need five rows.
        // August 2026 starts on a Saturday, so 5 + 31 = 36 cells need six.
        TMonthCalOptions::TDayOfTheWeek start;
        int sizeClass;
    } months[] = {
        {2015, 2, TMonthCalOptions::dowMonday, 2},  // 1 February 2015 is a Sunday
        {2015, 2, TMonthCalOptions::dowSunday, 1},
        {2026, 8, TMonthCalOptions::dowMonday, 3},
    };
    for (const Month &m : months) {
        TMonthCalendarDrawer drawer;
        Layout l;
        l.start = m.start;
        const auto o = options(l);
        ASSERT_TRUE(drawer.Prepare(o.get()));
        EXPECT_EQ(drawer.GetMonthSize(m.year, m.month), drawer.SizeForRows(m.sizeClass)) << m.year << "-" << m.month;
        // The maximum is six rows whatever the month, so it can be used to reserve space before
        // the month is known.
        EXPECT_EQ(drawer.GetMaxMonthSize(), drawer.SizeForRows(3));
    }
}

TEST_F(MonthCalendarDrawerTest, CellsShowTheRightText)
{
    const Layout vertical{TMonthCalOptions::wlVertical};
    const Layout sunday{TMonthCalOptions::wlHorizontal, TMonthCalOptions::dowSunday};
    const Layout bare{TMonthCalOptions::wlHorizontal, TMonthCalOptions::dowSunday, false, false, false};
    const Layout verticalSunday{TMonthCalOptions::wlVertical, TMonthCalOptions::dowSunday};
    struct Case {
        const char *name;
        Layout layout;
        int year, month;
        // Today is filled only when it belongs to the drawn month. In the last case 3 March lies
        // among February's filler days and is expected in kOther without a fill.
        QDate today;
        // For DrawMonth, 0 means the month's own row count, unlike SizeForRows, where it counts as
        // six: February 2015 from Sunday is drawn vertically with four week columns, and column 5
        // stays empty.
        int sizeClass;
        // Week numbers are ISO numbers, but a row from Sunday does not take its Sunday's number.
        // Sunday 1 February 2015 is still in ISO week 5, while the six days after it are in week
        // 6, and the row shows 6.
        std::vector<Cell> cells;
        const char *caption;  // with its width in cells
        int captionCells;
    } cases[] = {
        {"February 2015 from Monday",
         {}, 2015, 2, QDate(2015, 2, 10), 0,
         {{1, 1, "Mon", kDayName}, {7, 1, "Sun", kDayName}, {0, 1, "", kBase},
          {0, 2, "5", kWeek}, {0, 6, "9", kWeek},
          {1, 2, "26", kOther}, {6, 2, "31", kOther}, {7, 2, "1", kHighlight},
          {1, 4, "9", kBase}, {2, 4, "10", kBase, true}, {6, 6, "28", kHighlight}, {7, 6, "1", kOther}},
         "February 2015", 8},
        {"February 2015 vertical",
         vertical, 2015, 2, QDate(2015, 2, 10), 0,
         {{0, 2, "Mon", kDayName}, {0, 8, "Sun", kDayName}, {1, 1, "5", kWeek}, {5, 1, "9", kWeek},
          {1, 2, "26", kOther}, {1, 8, "1", kHighlight}, {3, 3, "10", kBase, true}, {5, 8, "1", kOther}},
         "February 2015", 6},
        {"August 2026 from Monday: six week rows",
         {}, 2026, 8, QDate(2026, 8, 31), 0,
         {{0, 2, "31", kWeek}, {0, 7, "36", kWeek}, {1, 2, "27", kOther}, {6, 2, "1", kHighlight},
          {1, 7, "31", kBase, true}, {2, 7, "1", kOther}, {7, 7, "6", kOther}},
         "August 2026", 8},
        {"February 2015 vertical from Sunday: four week columns",
         verticalSunday, 2015, 2, QDate(2015, 2, 28), 0,
         {{0, 2, "Sun", kDayName}, {0, 8, "Sat", kDayName}, {1, 1, "6", kWeek}, {4, 1, "9", kWeek},
          {1, 2, "1", kHighlight}, {1, 3, "2", kBase}, {4, 8, "28", kHighlight, true}, {5, 2, "", kBase}},
         "February 2015", 5},
        {"January 2025 from Sunday: its first row is ISO week 1",
         sunday, 2025, 1, QDate(2025, 1, 1), 0,
         {{1, 1, "Sun", kDayName}, {7, 1, "Sat", kDayName}, {0, 2, "1", kWeek}, {0, 6, "5", kWeek},
          {1, 2, "29", kOther}, {4, 2, "1", kBase, true}, {7, 2, "4", kHighlight}},
         "January 2025", 8},
        // A hidden day element leaves its cells empty (today's fill stays); the others draw.
        {"February 2015, base days hidden",
         {.base = false}, 2015, 2, QDate(2015, 2, 10), 0,
         {{1, 4, "", kBase}, {2, 4, "", kBase, true}, {7, 2, "1", kHighlight}, {1, 2, "26", kOther}, {0, 2, "5", kWeek}},
         "February 2015", 8},
        {"February 2015, highlighted days hidden",
         {.highlighted = false}, 2015, 2, QDate(2015, 2, 10), 0,
         {{7, 2, "", kBase}, {6, 6, "", kBase}, {1, 4, "9", kBase}, {2, 4, "10", kBase, true}, {7, 6, "1", kOther}},
         "February 2015", 8},
        {"February 2015, other months' days hidden",
         {.otherMonths = false}, 2015, 2, QDate(2015, 2, 10), 0,
         {{1, 2, "", kBase}, {6, 2, "", kBase}, {7, 6, "", kBase}, {7, 2, "1", kHighlight}, {1, 4, "9", kBase}},
         "February 2015", 8},
        {"February 2015 from Sunday, bare, six rows forced",
         bare, 2015, 2, QDate(2015, 3, 3), 3,
         {{0, 0, "1", kHighlight}, {1, 0, "2", kBase}, {6, 3, "28", kHighlight},
          {0, 4, "1", kOther}, {2, 4, "3", kOther}, {6, 5, "14", kOther}},
         nullptr, 0},
    };
    for (const Case &c : cases) {
        TMonthCalendarDrawer drawer;
        const auto o = options(c.layout);
        ASSERT_TRUE(drawer.Prepare(o.get()));
        const QImage img = drawBlock(drawer, c.year, c.month, c.today, c.sizeClass);
        const int cw = drawer.CellWidth(), ch = drawer.CellHeight();
        for (const Cell &cell : c.cells) {
            // Column 2, row 4 with cells of 28 by 18 starts at x = 5 + 2 * 29 = 63 and y = 3 + 4 *
            // 19 = 79. The gap lines between cells are outside each rectangle and are not
            // compared.
            const QRect r(kLeft + cell.column * (cw + 1), kTop + cell.row * (ch + 1), cw, ch);
            EXPECT_EQ(img.copy(r), expectedCell(r.size(), cell))
                << c.name << ": cell " << cell.column << "," << cell.row << " should show '" << cell.text << "'";
        }
        // Without a caption, row 0 already holds days, so there is nothing to compare.
        if (c.caption) {
            // The caption is centred over the block's full width, week numbers or day names
            // included, so its rectangle covers the cells and the gaps between them: 8 * 28 + 7 =
            // 231 px.
            const QRect r(kLeft, kTop, c.captionCells * cw + c.captionCells - 1, ch);
            EXPECT_EQ(img.copy(r), expectedCell(r.size(), {0, 0, c.caption, kCaption})) << c.name << ": caption";
        }
    }
}

TEST_F(MonthCalendarDrawerTest, TodayOnlyInItsOwnMonth)
{
    struct Case {
        const char *name;
        Layout layout;
        int year, month;
        // 1 February 2015 is a Sunday and closes January's last row from Monday, so the second
        // case does have today's date in the block, only as a filler day.
        QDate today;
        bool marked;
    } cases[] = {
        {"today in the block", {}, 2015, 2, QDate(2015, 2, 10), true},
        {"today among January's filler days", {}, 2015, 1, QDate(2015, 2, 1), false},
        {"MarkToday off", {TMonthCalOptions::wlHorizontal, TMonthCalOptions::dowMonday, true, true, true, false}, 2015, 2, QDate(2015, 2, 10), false},
        {"today element hidden", {TMonthCalOptions::wlHorizontal, TMonthCalOptions::dowMonday, true, true, true, true, false}, 2015, 2, QDate(2015, 2, 10), false},
    };
    for (const Case &c : cases) {
        TMonthCalendarDrawer drawer;
        const auto o = options(c.layout);
        ASSERT_TRUE(drawer.Prepare(o.get()));
        const int filled = yellowPixels(drawBlock(drawer, c.year, c.month, c.today, 0));
        // The digits cover part of the fill, so more than half a cell is asked for: over 252 of 28
        // * 18 = 504 pixels. An unmarked block must not have a single one.
        if (c.marked)
            EXPECT_GT(filled, drawer.CellWidth() * drawer.CellHeight() / 2) << c.name;
        else
            EXPECT_EQ(filled, 0) << c.name;
    }
}

TEST_F(MonthCalendarDrawerTest, MonthsOutsideTheShownYearsAreNotDrawn)
{
    TMonthCalendarDrawer drawer;
    const auto o = options({});
    ASSERT_TRUE(drawer.Prepare(o.get()));
    QImage white(300, 300, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    // The months just before and just after the drawn range, and a month number that does not
    // exist. For January 3000 today lies in the month itself, so today's fill would also spoil the
    // white picture.
    for (const auto &[year, month] : {std::pair{1600, 12}, std::pair{3000, 1}, std::pair{2015, 13}})
        EXPECT_EQ(drawBlock(drawer, year, month, QDate(year, 1, 1), 0), white) << year << "-" << month;
    // The first and last months that are drawn. An invalid QDate as today marks no day and must
    // not stop the drawing.
    EXPECT_NE(drawBlock(drawer, 1601, 1, QDate(), 0), white);
    EXPECT_NE(drawBlock(drawer, 2999, 12, QDate(), 0), white);
}

// Right to left (Hebrew): week numbers on the right, the week's first day at the right, and
// the narrow weekday names where the short ones are wider than a cell.
TEST_F(MonthCalendarDrawerTest, RightToLeftMirrorsTheGridAndNarrowsTheDayNames)
{
    QLocale::setDefault(QLocale(QStringLiteral("he_IL")));
    const auto o = options({});
    TMonthCalendarDrawer ltr, rtl;
    ASSERT_TRUE(ltr.Prepare(o.get()));
    // The direction is taken during Prepare. One drawer is prepared before the switch and one
    // after it, and the application is set back before the checks, so Mirrored has to answer from
    // what each drawer stored.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    ASSERT_TRUE(rtl.Prepare(o.get()));
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_FALSE(ltr.Mirrored());
    EXPECT_TRUE(rtl.Mirrored());

    const MonthCells l = ltr.CellsOfMonth(2026, 3, TMonthCalendarDrawer::scOwnRows, kTop, kLeft);
    const MonthCells r = rtl.CellsOfMonth(2026, 3, TMonthCalendarDrawer::scOwnRows, kTop, kLeft);
    // An ASSERT, because the loop below uses one index for both lists.
    ASSERT_EQ(l.days, r.days);
    const int width = ltr.GetMonthSize(2026, 3).width();
    // Each cell at the mirror place of its left-to-right one, inside the same block.
    for (qsizetype i = 0; i < l.days.size(); ++i) {
        EXPECT_EQ(r.dayRects[i].top(), l.dayRects[i].top());
        // QRect::right() is the last pixel inside the rectangle, hence the -1. In a 231 px block,
        // a day 29 px from the left edge must end at offset 230 - 29 = 201 when mirrored, which is
        // the cell covering 174 to 201.
        EXPECT_EQ(r.dayRects[i].right() - kLeft, width - 1 - (l.dayRects[i].left() - kLeft)) << i;
    }
    EXPECT_GT(r.dayNames.first().left(), r.dayNames.last().left());
    for (const QRect &week : r.weekNumbers)
        for (const QRect &day : r.dayRects)
            EXPECT_GT(week.left(), day.left());
    // The caption spans the whole block, so mirroring leaves its rectangle where it was.
    EXPECT_EQ(r.caption, l.caption);

    // Hebrew's short names ("יום א׳") do not fit; its narrow ones do.
    const QFontMetrics metrics(pinnedFont());
    // A default-constructed QLocale is the default locale of that moment, here Hebrew.
    const QLocale hebrew;
    // Guards the test's premise: if the short name fitted, the narrow format checked next would
    // not be needed.
    EXPECT_GT(metrics.horizontalAdvance(hebrew.dayName(1, QLocale::ShortFormat)), rtl.CellWidth());
    EXPECT_EQ(rtl.DayNameFormat(), QLocale::NarrowFormat);
    for (int day = 1; day <= 7; ++day)
        EXPECT_LE(metrics.horizontalAdvance(hebrew.dayName(day, QLocale::NarrowFormat)), rtl.CellWidth());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // This drawer was prepared under the Hebrew locale and is not prepared again, yet with English
    // as the default it has to report the short names.
    EXPECT_EQ(ltr.DayNameFormat(), QLocale::ShortFormat);
}
