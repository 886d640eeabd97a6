// quorvelctl render calendar: the page drawn from the calendar schema in the registry, as
// the calendar window paints it, and status 2 for months it cannot show.
#include "calendar/CalendarPage.h"
#include "calendar/MonthCalendarDrawer.h"
#include "events/EventSources.h"
#include "options/EventSourceOptions.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TestEnv.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QtMath>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace quorvel::calendar;
using namespace quorvel::options;
using quorvel::options::HKEY_CURRENT_USER;
using quorvel::options::TZintOptions;
using quorvel::test::runProgram;

namespace {
// Stores a working calendar set (not a named preset) and returns a copy of it.
std::unique_ptr<TCalendarOptions> storeCalendar(TCalendarOptions::TMonthsInCalOptions mic, int perRow)
{
    // Stored through the options classes, in the registry that the program under test will read.
    // The caller must have its ScopedUserDirs in place before calling this.
    auto schema = TZintOptions::CreateAt<TCalendarSchema>(HKEY_CURRENT_USER, kCalendarSchemaKey);
    // A reference into the object that schema owns, so it is valid only as long as schema lives.
    // That is why the function returns a copy and not o itself.
    TCalendarOptions &o = *schema->CurrentAs<TCalendarOptions>();
    o.MonthsInCal = mic;
    o.MonthsInDisplayRow = ushort(perRow);
    o.MonthCalendar->WeekStartsOn = TMonthCalOptions::dowMonday;
    o.MonthCalendar->Font->TypefaceName = QStringLiteral("DejaVu Sans");
    o.MonthCalendar->Font->FontSize = 9;
    // Puts the set under the schema's "Unsaved" subkey, where ColoursFromTheThemeOrAsStored opens
    // it again by its path.
    schema->MarkUnsaved();
    EXPECT_TRUE(schema->Save().ok());
    auto copy = TZintOptions::Create<TCalendarOptions>();
    copy->CopyFrom(o);
    return copy;
}
} // namespace

// The expected picture is drawn in this process from the returned options, while the program draws
// from the registry. Equal pixels therefore show that the options survive being stored and loaded,
// and that the command lays out and paints as the page functions do.
TEST(RenderCalendar, DrawsTheStoredPage)
{
    // month holds the extra arguments and selected the day they must lead to: the first of the
    // month when year and month are given, otherwise the day of --at itself.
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
        // A new registry for each case, so that nothing stored for one case reaches the next.
        quorvel::test::ScopedUserDirs dirs;
        const auto options = storeCalendar(c.mic, c.perRow);
        QTemporaryDir out;
        const QString png = out.filePath("calendar.png");
        // The time zone is fixed because --at is an instant: 10:00 UTC on 4 March is already 5
        // March in a zone 14 hours ahead.
        const auto r = runProgram("quorvelctl",
                                  QStringList{"render", "calendar", "--at", "2026-03-04T10:00:00Z", "--out", png} + c.month,
                                  {"TZ=UTC"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

        TMonthCalendarDrawer drawer;
        ASSERT_TRUE(drawer.Prepare(options->MonthCalendar));
        const PageLayout layout = LayoutPage(drawer, *options, c.selected);
        // The date here is the day of --at, and it is separate from the selected day given to
        // LayoutPage: in the first case the selected day is 1 March, but this one is still 4
        // March.
        const QImage expected = RenderPage(drawer, layout, QDate(2026, 3, 4));
        const QImage got(png);
        EXPECT_EQ(got.size(), expected.size()) << int(c.mic);
        // QImage treats pictures of different pixel formats as unequal, and a PNG read back need
        // not have the format the page was painted in. Both are brought to one format so that only
        // the pixels count.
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
    // 13 and 1600 lie just outside the ranges. Year and month are valid only together: with one
    // given, the message must be about the other, as "--month 5" alone leads to "--year must be".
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


// With colours from the theme the page is painted in the palette's, without them in the
// stored ones; settings show prints the stored colours either way and says which paint.
TEST(RenderCalendar, ColoursFromTheThemeOrAsStored)
{
    quorvel::test::ScopedUserDirs dirs;
    {
        auto schema = TZintOptions::CreateAt<TCalendarSchema>(HKEY_CURRENT_USER, kCalendarSchemaKey);
        // Colours are stored as signed 32-bit numbers, alpha in the top byte. 0xFF203040 is opaque
        // with red 0x20, green 0x30 and blue 0x40, and as a qint32 it is -14667712, the form in
        // which settings show prints it below.
        schema->CurrentAs<TCalendarOptions>()->MonthCalendar->BackgroundElement->Color = qint32(0xFF203040u);
        schema->MarkUnsaved();
        ASSERT_TRUE(schema->Save().ok());
    }
    const QString block = kCalendarSchemaKey + QStringLiteral("Unsaved\\MonthCalendar");
    // The cases share one registry and their order matters: the second removes a value that the
    // first needs, and nothing puts it back.
    const struct {
        bool earlierBuild;  // the block was stored without the value
        QColor background;
        const char *value, *note;
    } cases[] = {
        {false, QGuiApplication::palette().color(QPalette::Button), "Current.MonthCalendar.ColorsFromTheme = true\n",
         "# Current.MonthCalendar is painted in the desktop theme's colours; the stored colours apply when ColorsFromTheme is false\n"},
        {true, QColor(0x20, 0x30, 0x40), "Current.MonthCalendar.ColorsFromTheme = false\n",
         "# Current.MonthCalendar is painted in the stored colours\n"},
    };
    for (const auto &c : cases) {
        // Deleting the value gives the block the shape it had before the value existed. Loading
        // must then take it as false, so that a calendar stored with its own colours keeps them.
        if (c.earlierBuild) {
            const auto key = quorvel::platform::Registry::current().openKey(HKEY_CURRENT_USER, block, quorvel::platform::KEY_ALL_ACCESS);
            ASSERT_TRUE(key && key->deleteValue("ColorsFromTheme").ok());
        }
        QTemporaryDir out;
        const QString png = out.filePath("calendar.png");
        const auto r = runProgram("quorvelctl", {"render", "calendar", "--at", "2026-03-04T10:00:00Z", "--out", png}, {"TZ=UTC"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // A point just inside the corner, where the page shows its background and no text. In the
        // first case the program has to arrive at the same palette as this process.
        EXPECT_EQ(QImage(png).pixelColor(1, 1), c.background) << c.earlierBuild;
        const auto shown = runProgram("quorvelctl", {"settings", "show", "CalendarSchema"});
        ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
        // Value and note are joined into one text, so the note has to follow directly on the line
        // it explains.
        EXPECT_TRUE(shown.out.contains(QString::fromUtf8(c.value) + QString::fromUtf8(c.note))) << shown.out.toStdString();
        EXPECT_TRUE(shown.out.contains(QStringLiteral("Current.MonthCalendar.BackgroundElement.Color = %1\n").arg(qint32(0xFF203040u))))
            << shown.out.toStdString();
    }
}

// --scale draws for a high-DPI screen: every target's picture is the scale times as wide and
// high, painted in the drawing's own pixels (the calendar as its page painted at that device
// pixel ratio, not a 1x picture blown up); scales outside 1..4 are usage errors.
TEST(RenderScale, EveryTargetDrawsAtTheScale)
{
    quorvel::test::ScopedUserDirs dirs;
    const auto options = storeCalendar(TCalendarOptions::micSingleMonth, 1);
    QTemporaryDir out;
    // The file name joins the target's first word and the scale, as in calendar1.5.png, so
    // pictures of different scales do not overwrite each other. After a failed run the returned
    // image is null, which the callers see as a wrong or empty size.
    const auto render = [&](const QStringList &target, const QString &scale) {
        const QString png = out.filePath(target.first() + scale + ".png");
        const auto r = runProgram("quorvelctl", QStringList{"render"} + target +
                                                    QStringList{"--at", "2026-03-04T10:00:00Z", "--scale", scale, "--out", png},
                                  {"TZ=UTC"});
        EXPECT_EQ(r.exitCode, 0) << target.first().toStdString() << " " << r.err.toStdString();
        return QImage(png);
    };
    for (const QStringList &target : {QStringList{"calendar"}, QStringList{"deskclock"}, QStringList{"tray"},
                                      QStringList{"analog", "--skin", "Images/clock2.cfg"}}) {
        const QImage one = render(target, "1");
        ASSERT_FALSE(one.isNull()) << target.first().toStdString();
        for (const char *scale : {"1.5", "2"}) {
            const qreal s = QString(scale).toDouble();
            // Sizes are rounded up so that no edge is cut off: a picture 101 wide needs 151.5
            // pixels at 1.5 and gets 152.
            EXPECT_EQ(render(target, scale).size(), QSize(qCeil(one.width() * s), qCeil(one.height() * s)))
                << target.first().toStdString() << " at " << scale;
        }
    }

    TMonthCalendarDrawer drawer;
    ASSERT_TRUE(drawer.Prepare(options->MonthCalendar));
    const PageLayout layout = LayoutPage(drawer, *options, QDate(2026, 3, 4));
    // Twice the pixels with a device pixel ratio of 2: PaintPage still works in the layout's own
    // units, and the painter maps each to two pixels. The ratio must be set before the painter
    // starts on the image.
    QImage expected(layout.size * 2, QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(2);
    // A new QImage has undefined content, so without this any pixel the page leaves unpainted
    // would differ from run to run.
    expected.fill(Qt::transparent);
    QPainter g(&expected);
    PaintPage(g, drawer, layout, QDate(2026, 3, 4));
    g.end();
    const QImage twice = render({"calendar"}, "2");
    EXPECT_EQ(twice.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    // The size check alone would also accept a 1x picture that was stretched. The real one must
    // differ from that.
    EXPECT_NE(twice.convertToFormat(QImage::Format_ARGB32),
              render({"calendar"}, "1").scaled(twice.size()).convertToFormat(QImage::Format_ARGB32));

    // One value below the range, one above it, one that is no number and an empty one, which must
    // not pass for the default scale.
    for (const char *bad : {"0.5", "5", "x", ""}) {
        const auto r = runProgram("quorvelctl", {"render", "calendar", "--scale", bad, "--out", out.filePath("bad.png")});
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_TRUE(r.err.contains("--scale")) << r.err.toStdString();
    }
}

namespace {

// The bounding box of the page points that DayAtPoint finds on day.
QRect cellOf(const TMonthCalendarDrawer &drawer, const PageLayout &layout, const QDate &day)
{
    // Asks DayAtPoint about every pixel of the page, so the box follows the real layout without
    // repeating its arithmetic. Uniting with a null rectangle gives the other one, so the first
    // hit starts the box. If the day is not on the page, the result stays empty.
    QRect box;
    for (int y = 0; y < layout.size.height(); ++y)
        for (int x = 0; x < layout.size.width(); ++x)
            if (DayAtPoint(drawer, layout, QPoint(x, y)) == day)
                box |= QRect(x, y, 1, 1);
    return box;
}

int pixelsLike(const QImage &image, const QRect &box, const std::function<bool(QColor)> &like)
{
    // QRect's bottom and right are the last row and column inside it, hence <=. An empty box gives
    // 0. Page points match image pixels only in a picture drawn at scale 1.
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            n += like(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

} // namespace

TEST(RenderCalendar, EventSourcesMarkTheirDays)
{
    quorvel::test::ScopedUserDirs dirs;
    // The events for the expected picture are loaded in this process, so it needs the zone that
    // the program gets through TZ. In different zones the meetings could fall on different days.
    quorvel::test::ScopedSystemZone zone("UTC");
    const auto options = storeCalendar(TCalendarOptions::micSingleMonth, 1);
    const QString fixtures = quorvel::test::sourceDir() + "/tests/events/fixtures/";
    auto sources = TZintOptions::CreateAt<TEventSourcesOptions>(HKEY_CURRENT_USER, kEventSourcesKey);
    const struct {
        const char *name, *file;
        uint color;
        bool holidays;
    } stored[] = {{"Holidays", "holidays.ics", 0xFFD00000u, true}, {"Work", "meeting.ics", 0xFF0040C0u, false}};
    for (const auto &s : stored) {
        auto item = TZintOptions::Create<TEventSourceOptions>();
        item->SourceName = s.name;
        item->Location = fixtures + s.file;
        item->Color = int(s.color);
        item->Holidays = s.holidays;
        sources->Add(std::move(item));
    }
    ASSERT_TRUE(sources->Save().ok());

    QTemporaryDir out;
    const QString png = out.filePath("calendar.png");
    const auto r = runProgram("quorvelctl",
                              {"render", "calendar", "--at", "2027-01-20T10:00:00Z", "--year", "2027", "--month", "1", "--out", png},
                              {"TZ=UTC"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The picture alone would not show that a source was only partly usable, so nothing may be
    // reported on standard error either.
    EXPECT_EQ(r.err, "");
    const QImage got = QImage(png).convertToFormat(QImage::Format_ARGB32);

    TMonthCalendarDrawer drawer;
    ASSERT_TRUE(drawer.Prepare(options->MonthCalendar));
    const PageLayout layout = LayoutPage(drawer, *options, QDate(2027, 1, 1));
    // The range runs from the first to the last day of the page, taken from the layout, so the
    // layout has to be made first.
    quorvel::events::LoadRequest request =
        quorvel::events::loadRequest(*sources, *TZintOptions::Create<TWebUpdateOptions>(), FirstDayOfPage(layout), LastDayOfPage(layout));
    const quorvel::events::EventsSnapshot snapshot = quorvel::events::loadEvents(request);
    // Passed as a pointer, so the snapshot has to stay alive until the page has been painted.
    drawer.SetEvents(&snapshot);
    // This comparison would still hold if both pictures lacked their marks, so the cells are
    // examined one by one below.
    EXPECT_EQ(got, RenderPage(drawer, layout, QDate(2027, 1, 20)).convertToFormat(QImage::Format_ARGB32));

    // New Year's Day in the holiday colour, the meetings' days with the work mark, a plain day with neither.
    const auto red = [](QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; };
    // The work colour is matched exactly, as 0x0040C0. The red test takes a range around 0xD00000
    // instead, so that softened edges of thin digits count too.
    const auto blue = [](QColor c) { return c == QColor(0x00, 0x40, 0xC0); };
    const QRect newYear = cellOf(drawer, layout, {2027, 1, 1}), meeting = cellOf(drawer, layout, {2027, 1, 11}),
                plain = cellOf(drawer, layout, {2027, 1, 13});
    ASSERT_FALSE(newYear.isEmpty());
    EXPECT_GT(pixelsLike(got, newYear, red), 3);
    EXPECT_EQ(pixelsLike(got, newYear, blue), 0);
    // More pixels than one full row of the cell has, so a few stray ones are not enough.
    EXPECT_GT(pixelsLike(got, meeting, blue), meeting.width());
    EXPECT_EQ(pixelsLike(got, meeting, red), 0);
    EXPECT_EQ(pixelsLike(got, plain, blue) + pixelsLike(got, plain, red), 0);
}
