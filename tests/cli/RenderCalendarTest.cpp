// quorvelctl render calendar: the page drawn from the calendar schema in the registry, as
// the calendar window paints it, and status 2 for months it cannot show.
#include "calendar/CalendarPage.h"
#include "calendar/MonthCalendarDrawer.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TestEnv.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvel::calendar;
using namespace quorvel::options;
using quorvel::options::HKEY_CURRENT_USER;
using quorvel::options::TZintOptions;
using quorvel::test::runProgram;

namespace {
// Stores a working calendar set (not a named preset) and returns a copy of it.
std::unique_ptr<TCalendarOptions> storeCalendar(TCalendarOptions::TMonthsInCalOptions mic, int perRow)
{
    auto schema = TZintOptions::CreateAt<TCalendarSchema>(HKEY_CURRENT_USER, kCalendarSchemaKey);
    TCalendarOptions &o = *schema->CurrentAs<TCalendarOptions>();
    o.MonthsInCal = mic;
    o.MonthsInDisplayRow = ushort(perRow);
    o.MonthCalendar->WeekStartsOn = TMonthCalOptions::dowMonday;
    o.MonthCalendar->Font->TypefaceName = QStringLiteral("DejaVu Sans");
    o.MonthCalendar->Font->FontSize = 9;
    schema->MarkUnsaved();
    EXPECT_TRUE(schema->Save().ok());
    auto copy = TZintOptions::Create<TCalendarOptions>();
    copy->CopyFrom(o);
    return copy;
}
} // namespace

TEST(RenderCalendar, DrawsTheStoredPage)
{
    struct Case {
        TCalendarOptions::TMonthsInCalOptions mic;
        int perRow;
        QStringList month;
        QDate selected;
    } cases[] = {
        {TCalendarOptions::micYear, 4, {"--year", "2026", "--month", "3"}, QDate(2026, 3, 1)},
        {TCalendarOptions::micCustom, 3, {}, QDate(2026, 3, 4)},  // the month of --at
        {TCalendarOptions::micQuarter, 0, {"--year", "1601", "--month", "2"}, QDate(1601, 2, 1)},  // 0 per row: 1
    };
    for (const Case &c : cases) {
        quorvel::test::ScopedUserDirs dirs;
        const auto options = storeCalendar(c.mic, c.perRow);
        QTemporaryDir out;
        const QString png = out.filePath("calendar.png");
        const auto r = runProgram("quorvelctl",
                                  QStringList{"render", "calendar", "--at", "2026-03-04T10:00:00Z", "--out", png} + c.month,
                                  {"TZ=UTC"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

        TMonthCalendarDrawer drawer;
        ASSERT_TRUE(drawer.Prepare(options->MonthCalendar));
        const PageLayout layout = LayoutPage(drawer, *options, c.selected);
        const QImage expected = RenderPage(drawer, layout, QDate(2026, 3, 4));
        const QImage got(png);
        EXPECT_EQ(got.size(), expected.size()) << int(c.mic);
        EXPECT_EQ(got.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32)) << int(c.mic);
        if (c.perRow == 0) {
            EXPECT_EQ(layout.columns, 1);
        }
    }
}

TEST(RenderCalendar, MonthsItCannotShowAreStatusTwo)
{
    quorvel::test::ScopedUserDirs dirs;
    QTemporaryDir out;
    struct Case {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"--year", "2026", "--month", "13"}, "--month must be a number from 1 to 12"},
        {{"--year", "1600", "--month", "12"}, "--year must be a number from 1601 to 2999"},
        {{"--month", "5"}, "--year must be"},
        {{"--year", "2026"}, "--month must be"},
        {{"--scale", "0.5"}, "--scale must be a number from 1 to 4"},
        {{"--scale", "x"}, "--scale must be a number from 1 to 4"},
    };
    for (const Case &c : cases) {
        const auto r = runProgram("quorvelctl", QStringList{"render", "calendar", "--out", out.filePath("x.png")} + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}


// --scale draws at that pixel ratio: twice the pixels, finer than the 1x page enlarged.
TEST(RenderCalendar, ScaleDrawsAtThePixelRatio)
{
    quorvel::test::ScopedUserDirs dirs;
    const auto options = storeCalendar(TCalendarOptions::micSingleMonth, 1);
    QTemporaryDir out;
    const QString png = out.filePath("calendar.png");
    const auto r = runProgram("quorvelctl", {"render", "calendar", "--at", "2026-03-04T10:00:00Z", "--year", "2026",
                                             "--month", "3", "--scale", "2", "--out", png}, {"TZ=UTC"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    TMonthCalendarDrawer drawer;
    ASSERT_TRUE(drawer.Prepare(options->MonthCalendar));
    const PageLayout layout = LayoutPage(drawer, *options, QDate(2026, 3, 1));
    const QImage got = QImage(png).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(got.size(), layout.size * 2);
    EXPECT_EQ(got, RenderPage(drawer, layout, QDate(2026, 3, 4), 2).convertToFormat(QImage::Format_ARGB32));
    const QImage enlarged = RenderPage(drawer, layout, QDate(2026, 3, 4)).scaled(layout.size * 2).convertToFormat(QImage::Format_ARGB32);
    EXPECT_NE(got, enlarged);
}
