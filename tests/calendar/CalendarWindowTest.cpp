// The calendar window on a desktop of its own (openbox, a tint2 panel that reserves the
// bottom of the screen): paging, wrapping rows, keys, the limits of the years shown, the
// menu's items, placement and the state it keeps in the registry.
#include "calendar/CalendarWindow.h"

#include "settings/SettingsRoot.h"
#include "strings/ActiveParts.h"
#include "strings/Localization.h"
#include "widgets/ComponentLocalization.h"
#include "tests/support/StoredOptions.h"
#include "tests/support/TestEnv.h"
#include "tests/support/desktop/WindowFrame.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using namespace calendar;
using options::TCalendarOptions;
using options::TZintOptions;
using test::desktop;
using test::settles;

using Kind = TCalendarOptions::TMonthsInCalOptions;

// Gives each test its own settings and, through show(), a window that has been framed by the
// window manager. Tests adjust the working options or the stored window options first, then show
// the window and drive it by keys, menu items or direct calls.
class CalendarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        settings::InitializeSettings();
        // The working options exist once the settings are initialized, so the font is set after
        // that call.
        working().MonthCalendar->Font->TypefaceName = QStringLiteral("DejaVu Sans");
        working().MonthCalendar->Font->FontSize = 9;
    }
    void TearDown() override
    {
        // The window closes while the settings are still in place, and the next test then opens a
        // window of its own.
        CloseCalendar();
        settings::FinalizeSettings();
    }

    // A reference into the live options, not a copy. Tests that change it while the window is open
    // call ApplyCalendarOptions() afterwards; those that change it before show() need no such
    // call.
    static TCalendarOptions &working() { return *settings::CalendarSchema().CurrentAs<TCalendarOptions>(); }
    // Sets the four values that decide a page. Before and after count for custom pages; other
    // kinds derive their months from the selected date.
    static void setPage(Kind kind, int before = 1, int after = 1, int perRow = 3)
    {
        working().MonthsInCal = kind;
        working().MonthsBefore = uchar(before);
        working().MonthsAfter = uchar(after);
        working().MonthsInDisplayRow = ushort(perRow);
    }
    // Window options as an earlier run of the window would have left them.
    static void storeWindowOptions(const std::function<void(TCalendarWindowOptions &)> &edit)
    {
        test::storeOptions<TCalendarWindowOptions>(options::kCalendarWindowKey, edit);
    }
    // Reads the stored options into a new object on each call, so a test sees what has reached
    // storage and not what the window holds in memory.
    static std::unique_ptr<TCalendarWindowOptions> storedWindowOptions()
    {
        return test::storedOptions<TCalendarWindowOptions>(options::kCalendarWindowKey);
    }
    // Shows the window and waits until the window manager has framed and placed it.
    static TForm_Calendar &show()
    {
        // The reference returned below is valid until the window closes, by CloseCalendar() or by
        // Escape; after that CalendarWindow() is null.
        ShowCalendar();
        return test::framed(desktop(), CalendarWindow());
    }
    // The rectangle includes the window manager's decorations, unlike the widget's own width() and
    // height().
    static QRect frame(const QWidget &window) { return test::frameOf(desktop(), window.winId()); }
    static QPoint corner() { return test::defaultCorner(desktop()); }
    static QStringList monthsShown(const TForm_Calendar &window)
    {
        QStringList months;
        for (const QDate &first : window.pageLayout().months)
            months << first.toString(QStringLiteral("yyyy-MM"));
        return months;
    }
    // Finds the action by object name, whether or not it is visible, so hidden items can be
    // checked too. An unknown name gives null, which the callers do not test for.
    static QAction *item(const TForm_Calendar &window, const char *name)
    {
        return window.popupMenu()->findChild<QAction *>(QLatin1String(name));
    }

    // As a member it is constructed before SetUp() and destroyed after TearDown(), so it outlives
    // both the settings and the window.
    test::ScopedUserDirs m_dirs;
};

TEST_F(CalendarWindowTest, QuarterPagesFromMayToTheFirstQuarter)
{
    setPage(TCalendarOptions::micQuarter);
    TForm_Calendar &window = show();
    window.selectDate(QDate(2026, 5, 17));
    EXPECT_EQ(monthsShown(window), QStringList({"2026-04", "2026-05", "2026-06"}));
    // QTest delivers the key straight to the widget, so the window need not be active. A quarter
    // page moves by three months: 17 May becomes 17 February, and the page begins in January.
    QTest::keyClick(&window, Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(window.selectedDate(), QDate(2026, 2, 17));
    EXPECT_EQ(monthsShown(window), QStringList({"2026-01", "2026-02", "2026-03"}));
    // The menu item takes the opposite step and must land on the starting date, so keys and menu
    // agree on the size of a page.
    item(window, "miPageDown")->trigger();
    EXPECT_EQ(window.selectedDate(), QDate(2026, 5, 17));
}

TEST_F(CalendarWindowTest, MonthsWrapIntoRowsOfMonthsInDisplayRow)
{
    struct Case {
        int perRow;
        int columns, rows;
    } cases[] = {
        {3, 3, 1},
        {2, 2, 2},  // the second row holds one month
        {0, 1, 3},  // a stored 0 lays out as 1
    };
    // One window serves all three cases, so a change of columns has to take effect on a window
    // that is already open.
    TForm_Calendar &window = show();
    for (const Case &c : cases) {
        setPage(TCalendarOptions::micCustom, 1, 1, c.perRow);
        ApplyCalendarOptions();
        // A custom page with one month on either side of March: February to April, three months in
        // each case.
        window.selectDate(QDate(2026, 3, 10));
        const PageLayout &page = window.pageLayout();
        EXPECT_EQ(page.columns, c.columns) << c.perRow;
        EXPECT_EQ(page.rows, c.rows) << c.perRow;
        ASSERT_EQ(page.origins.size(), 3);
        // The third month starts the next row at the left margin unless all fit in one.
        EXPECT_EQ(page.origins[2].x() == 8, c.columns < 3) << c.perRow;
        // The bar adds height but no width, so the window is exactly as wide as the page.
        EXPECT_EQ(window.width(), page.size.width()) << c.perRow;
        EXPECT_GT(window.height(), page.size.height()) << c.perRow;  // and the button bar above it
    }
}

TEST_F(CalendarWindowTest, YearPageKeysStillMoveByMonth)
{
    setPage(TCalendarOptions::micYear);
    TForm_Calendar &window = show();
    window.selectDate(QDate(2026, 5, 31));
    // A year page already shows the months of the year and has the year items for paging, so its
    // page and month items are hidden. The steps below show that their keys work all the same.
    for (const char *hidden : {"miPageUp", "miPageDown", "miMonthUp", "miMonthDown"})
        EXPECT_FALSE(item(window, hidden)->isVisible()) << hidden;
    EXPECT_TRUE(item(window, "miYearUp")->isVisible());
    // xdotool sends its keys to whichever window is active, so they would go elsewhere if sent
    // before this one has the focus.
    ASSERT_TRUE(settles([&] { return window.isActiveWindow(); }, std::chrono::seconds(5)));
    // Real key presses through the X server to the active window.
    struct Step {
        // X key names: Prior is Page Up and Next is Page Down.
        const char *keys;
        // Each step starts from the date the previous one left. The first clamps 31 May to 30
        // April, and the day stays 30 from then on.
        QDate selected;
    } steps[] = {
        {"Prior", QDate(2026, 4, 30)},
        {"ctrl+Next", QDate(2027, 4, 30)},
        {"shift+Prior", QDate(2026, 4, 30)},  // a page of twelve months
        {"alt+Prior", QDate(2026, 4, 30)},    // no such key
        {"Home", QDate::currentDate()},
    };
    for (const Step &s : steps) {
        ASSERT_EQ(desktop().xdotool({QStringLiteral("key"), QLatin1String(s.keys)}), 0);
        // Keys arrive through the X server some time later, hence the wait. Its result is not
        // used, because the comparison that follows reports the actual date on failure.
        settles([&] { return window.selectedDate() == s.selected; });
        EXPECT_EQ(window.selectedDate(), s.selected) << s.keys;
    }
    ASSERT_EQ(desktop().xdotool({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
    // Closing is asynchronous as well, so the test waits for the window to be gone and does not
    // touch the `window` reference after this.
    ASSERT_TRUE(settles([&] { return !CalendarWindow(); }));
    EXPECT_FALSE(strings::ActiveParts().contains(strings::apCalendar));
}

TEST_F(CalendarWindowTest, NavigationStopsAtTheYears1601And2999)
{
    // Down means later and up means earlier. In January 2999 a month forward is still within the
    // range while a year forward would reach 3000, so the commands are enabled independently of
    // one another.
    struct Case {
        QDate selected;
        std::vector<TForm_Calendar::Command> disabled;
        std::vector<TForm_Calendar::Command> enabled;
    } cases[] = {
        {QDate(2999, 12, 15), {TForm_Calendar::cmMonthDown, TForm_Calendar::cmYearDown, TForm_Calendar::cmPageDown},
         {TForm_Calendar::cmMonthUp, TForm_Calendar::cmYearUp, TForm_Calendar::cmPageUp}},
        {QDate(2999, 1, 1), {TForm_Calendar::cmYearDown}, {TForm_Calendar::cmMonthDown, TForm_Calendar::cmPageDown}},
        {QDate(1601, 1, 31), {TForm_Calendar::cmMonthUp, TForm_Calendar::cmYearUp, TForm_Calendar::cmPageUp},
         {TForm_Calendar::cmMonthDown, TForm_Calendar::cmYearDown}},
    };
    TForm_Calendar &window = show();
    const auto button = [&](const char *name) { return window.findChild<QToolButton *>(QLatin1String(name)); };
    for (const Case &c : cases) {
        window.selectDate(c.selected);
        for (TForm_Calendar::Command command : c.disabled) {
            EXPECT_FALSE(window.commandEnabled(command)) << command;
            // Running a disabled command must leave the date alone: the limit holds in the command
            // itself and not just in the look of its button.
            window.runCommand(command);
            EXPECT_EQ(window.selectedDate(), c.selected) << command;
        }
        for (TForm_Calendar::Command command : c.enabled)
            EXPECT_TRUE(window.commandEnabled(command)) << command;
    }
    window.selectDate(QDate(2999, 12, 15));
    // The same limit has to reach the menu item, the tool button and the key, each of which is a
    // separate way to the command.
    EXPECT_FALSE(item(window, "miMonthDown")->isEnabled());
    EXPECT_FALSE(button("btnMonthDown")->isEnabled());
    EXPECT_TRUE(button("btnMonthUp")->isEnabled());
    QTest::keyClick(&window, Qt::Key_PageDown);
    EXPECT_EQ(window.selectedDate(), QDate(2999, 12, 15));
    window.selectDate(QDate(1601, 1, 1));
    EXPECT_FALSE(button("btnYearUp")->isEnabled());
    // Ctrl+PgUp asks for a year back, which would be 1600.
    QTest::keyClick(&window, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(window.selectedDate(), QDate(1601, 1, 1));
}

TEST_F(CalendarWindowTest, SitsInTheWorkAreasCornerAboveThePanel)
{
    TForm_Calendar &window = show();
    // Without a reserved strip the work area's corner would be the screen's corner, and the
    // placement check could not tell the two apart.
    ASSERT_LT(desktop().workArea().height(), desktop().screenSize().height());  // the panel reserves its strip
    EXPECT_TRUE(settles([&] { return frame(window).bottomRight() == corner(); }));
    // Repeats the waited-for condition so that a failure prints both points.
    EXPECT_EQ(frame(window).bottomRight(), corner());
    EXPECT_GT(frame(window).height(), window.height());  // the frame's title bar is counted
}

TEST_F(CalendarWindowTest, ASecondShowNeitherRecreatesNorMovesIt)
{
    TForm_Calendar &window = show();
    // Moves the window from outside through the X server, as a user dragging it would, and not
    // through a call the window could take for its own.
    ASSERT_EQ(desktop().xdotool({QStringLiteral("windowmove"), QString::number(window.winId()), QStringLiteral("100"),
                                 QStringLiteral("120")}),
              0);
    // The move takes effect later, so its position is recorded once the frame has left the default
    // corner.
    ASSERT_TRUE(settles([&] { return frame(window).isValid() && frame(window).bottomRight() != corner(); }));
    const QRect moved = frame(window);
    // A date far from today marks this window: one created anew would not have it selected.
    window.selectDate(QDate(2030, 7, 4));
    ShowCalendar();
    EXPECT_EQ(CalendarWindow(), &window);
    EXPECT_EQ(window.selectedDate(), QDate(2030, 7, 4));
    // There is no event to wait for when nothing should happen, so this leaves time for an
    // unwanted move to show.
    QTest::qWait(200);
    EXPECT_EQ(frame(window), moved);
}

// Paging, months and years never place it again: it stays where the user moved it.
TEST_F(CalendarWindowTest, PagingKeepsItWhereTheUserMovedIt)
{
    setPage(TCalendarOptions::micQuarter);
    TForm_Calendar &window = show();
    // The first placement has to be finished before the move below, or it could arrive late and
    // undo it.
    ASSERT_TRUE(settles([&] { return frame(window).bottomRight() == corner(); }));
    ASSERT_EQ(desktop().xdotool({QStringLiteral("windowmove"), QString::number(window.winId()), QStringLiteral("140"),
                                 QStringLiteral("90")}),
              0);
    // Waits for two things: the frame has left the corner, and Qt's own pos() has caught up with
    // where the window manager put it. Paging before that would start from an outdated position.
    ASSERT_TRUE(settles([&] { return frame(window).bottomRight() != corner() && window.pos() == frame(window).topLeft(); }));
    QTest::qWait(200);
    const QPoint moved = frame(window).topLeft();
    for (const char *name : {"miPageDown", "miPageDown", "miYearUp", "miGotoToday"}) {
        item(window, name)->trigger();
        QTest::qWait(250);
        // Only the top left corner is compared, since the size may change with the number of week
        // rows in the months shown.
        EXPECT_EQ(frame(window).topLeft(), moved) << name;
    }
}

TEST_F(CalendarWindowTest, OpensOnTheRememberedMonthAndStoresEachSelectionAtOnce)
{
    // A remembered month opens on its first day, as year and month are stored without a day.
    // Values out of range are ignored and today is used.
    struct Case {
        bool remember;
        int year, month;
        QDate opened;
    } cases[] = {
        {true, 2030, 7, QDate(2030, 7, 1)},
        {false, 2030, 7, QDate::currentDate()},
        {true, 2030, 13, QDate::currentDate()},  // a damaged month
        {true, 3000, 1, QDate::currentDate()},   // a year the calendar does not show
    };
    for (const Case &c : cases) {
        // Written while no window is open, because the stored month is read when the window opens.
        storeWindowOptions([&](TCalendarWindowOptions &w) {
            w.SetRememberSelectedMonth(c.remember);
            w.LastYear = ushort(c.year);
            w.LastMonth = ushort(c.month);
        });
        EXPECT_EQ(show().selectedDate(), c.opened) << c.year << "-" << c.month;
        // Closing makes the next round open a new window from the options stored for it.
        CloseCalendar();
    }
    // The last case left remembering switched on with the unusable year 3000, so this window opens
    // on today and stores what is selected from here.
    TForm_Calendar &window = show();
    QTest::keyClick(&window, Qt::Key_PageDown);
    const QDate next = QDate::currentDate().addMonths(1);
    EXPECT_EQ(storedWindowOptions()->LastYear, next.year());
    EXPECT_EQ(storedWindowOptions()->LastMonth, next.month());
    // Switching the option off clears the stored year at once, without waiting for the window to
    // close.
    item(window, "miRememberSelectedMonth")->trigger();  // off: the month is forgotten
    EXPECT_EQ(storedWindowOptions()->LastYear, 0);
    EXPECT_FALSE(storedWindowOptions()->RememberSelectedMonth());
}

TEST_F(CalendarWindowTest, MenuItemsShownForEachKindOfPage)
{
    struct Case {
        // An int, so that 7, which is none of the named kinds, can sit in the table; it is cast
        // when assigned.
        int kind;
        bool pageItems, monthItems;
    } cases[] = {
        {TCalendarOptions::micSingleMonth, false, true}, {TCalendarOptions::micQuarter, true, false},
        {TCalendarOptions::micHalfYear, true, false},    {TCalendarOptions::micYear, false, false},
        {TCalendarOptions::micCustom, true, true},       {7, true, true},  // unknown: as custom
    };
    TForm_Calendar &window = show();
    QStringList order;
    // actions() lists hidden items too, so the order does not depend on the kind of page set at
    // the moment.
    for (const QAction *a : window.popupMenu()->actions())
        order << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(order, QStringList({"miGotoToday", "-", "miPageUp", "miPageDown", "-", "miMonthUp", "miMonthDown", "-",
                                  "miYearUp", "miYearDown", "-", "miStayOnTop", "miRememberWindowPosition",
                                  "miRememberSelectedMonth", "miCloseWhenNotActive"}));
    // QMenu shows the text after the tab in its shortcut column.
    EXPECT_EQ(item(window, "miPageUp")->text(), QStringLiteral("Previous Page\tShift+PgUp"));
    for (const Case &c : cases) {
        working().MonthsInCal = Kind(c.kind);
        ApplyCalendarOptions();
        EXPECT_EQ(item(window, "miPageDown")->isVisible(), c.pageItems) << c.kind;
        EXPECT_EQ(item(window, "miMonthDown")->isVisible(), c.monthItems) << c.kind;
        // The year items stay visible for each kind, unlike the page and month items.
        EXPECT_TRUE(item(window, "miYearDown")->isVisible()) << c.kind;
    }
}

TEST_F(CalendarWindowTest, CaptionsComeFromTheLanguageFile)
{
    // Loaded before the window is shown, so the captions are checked on a window that starts out
    // in German. The key names after the tab are translated as well.
    ASSERT_TRUE(strings::LoadLanguageFile(test::binDir() + QStringLiteral("/German.lng")));
    TForm_Calendar &window = show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kalender"));
    EXPECT_EQ(item(window, "miGotoToday")->text(), QStringLiteral("Heute\tEntf, Pos1"));
    EXPECT_EQ(item(window, "miCloseWhenNotActive")->text(), QStringLiteral("Schließen, wenn nicht aktiv"));
    EXPECT_EQ(window.findChild<QToolButton *>("btnMonthUp")->toolTip(), QStringLiteral("Vorheriger Monat"));
}

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

// Under a right-to-left locale (Hebrew, no language file) the window takes Qt's mirrored
// layout: the backward buttons on the right, the grid mirrored.
TEST_F(CalendarWindowTest, AHebrewLocaleMirrorsTheWindow)
{
    // The default locale is set first, since ApplyLanguageDirection() derives the application's
    // layout direction from it.
    QLocale::setDefault(QLocale(QStringLiteral("he_IL")));
    widgets::ApplyLanguageDirection();
    // Locale and direction apply to the whole process. The destructor puts them back on every way
    // out, including the early return of a failed ASSERT, so later tests run left to right.
    const struct Restore {
        ~Restore()
        {
            QLocale::setDefault(QLocale::system());
            QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        }
    } restore;
    ASSERT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    setPage(TCalendarOptions::micSingleMonth);
    TForm_Calendar &window = show();
    EXPECT_TRUE(window.isRightToLeft());
    EXPECT_TRUE(window.drawer().Mirrored());
    const auto *back = window.findChild<QToolButton *>(QStringLiteral("btnMonthUp"));
    const auto *forward = window.findChild<QToolButton *>(QStringLiteral("btnMonthDown"));
    ASSERT_TRUE(back && forward);
    // Mirrored, the button for the previous month stands to the right of the one for the next.
    EXPECT_GT(back->x(), forward->x());
    const MonthCells cells = window.monthCells(0);
    // first() on an empty list is not allowed, so the test stops here if the month has no week
    // numbers.
    ASSERT_FALSE(cells.weekNumbers.isEmpty());
    // Week numbers stand to the right of the first day cell once the grid is mirrored.
    EXPECT_GT(cells.weekNumbers.first().left(), cells.dayRects.first().left());
    // A picture is taken only when the variable names a folder; it has no part in the result.
    if (const QString folder = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR"); !folder.isEmpty())
        desktop().screenshot(QDir(folder).filePath(QStringLiteral("calendar-he_IL.png")));
}

} // namespace
} // namespace quorvel
