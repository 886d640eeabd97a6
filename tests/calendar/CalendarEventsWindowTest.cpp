// The calendar window's events on a desktop of its own: the days marked from the stored
// sources, a real hover's tooltip listing a day's events in the local zone (and the sources
// that could not be read), and the same list as the page's accessible description of the
// selected day.
#include "calendar/CalendarDayEvents.h"
#include "calendar/CalendarWindow.h"

#include "options/EventSourceOptions.h"
#include "settings/SettingsRoot.h"
#include "tests/events/EventsFixtures.h"
#include "tests/support/StoredOptions.h"
#include "tests/support/desktop/WindowFrame.h"

#include <QFile>
#include <QFontDatabase>
#include <QLocale>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using namespace calendar;
using options::TCalendarOptions;
using options::TZintOptions;

// A point of the page inside day's cell.
std::optional<QPoint> pointOf(const TCalendarDayEvents &events, const QWidget &page, const QDate &day)
{
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (events.DayAt({x, y}) == day && events.DayAt({x + 6, y + 6}) == day)
                return QPoint(x + 3, y + 3);
    return std::nullopt;
}

class CalendarEventsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        test::storeOptions<options::TEventSourcesOptions>(options::kEventSourcesKey, [this](options::TEventSourcesOptions &list) {
            const struct {
                const char *name, *file;
                bool holidays;
            } sources[] = {{"Holidays", "holidays.ics", true}, {"Work", "meeting.ics", false}, {"Gone", "gone.ics", false},
                           {"Party", nullptr, false}};
            for (const auto &s : sources) {
                auto item = TZintOptions::Create<options::TEventSourceOptions>();
                item->SourceName = QLatin1String(s.name);
                item->Location = s.file ? test::eventsFixturePath(s.file) : partyFile();
                item->Holidays = s.holidays;
                list.Add(std::move(item));
            }
        });
        settings::InitializeSettings();
        TCalendarOptions &o = *settings::CalendarSchema().CurrentAs<TCalendarOptions>();
        o.MonthCalendar->Font->TypefaceName = QStringLiteral("DejaVu Sans");
        o.MonthCalendar->Font->FontSize = 9;
        o.MonthsInCal = TCalendarOptions::micSingleMonth;
    }
    // A calendar whose event text looks like markup.
    QString partyFile() const
    {
        const QString path = m_dirs.path() + "/party.ics";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:p\r\nDTSTART;VALUE=DATE:20270114\r\n"
                "SUMMARY:<b>Bold</b> <img src=\"x.png\"> party\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        return path;
    }
    void TearDown() override
    {
        CloseCalendar();
        settings::FinalizeSettings();
    }

    test::ScopedUserDirs m_dirs;
    test::ScopedSystemZone m_zone{"UTC"};
};

} // namespace

TEST_F(CalendarEventsWindowTest, ADaysTooltipAndDescriptionListItsEvents)
{
    ShowCalendar();
    TForm_Calendar &window = test::framed(test::desktop(), CalendarWindow());
    window.selectDate(QDate(2027, 1, 11));
    TCalendarDayEvents &events = window.dayEvents();
    auto *page = qobject_cast<QWidget *>(events.parent());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.Calendar().busy() && !events.DayText({2027, 1, 11}).isEmpty(); }, 30000));

    const QString meeting = QStringLiteral("08:30\u201309:00 Team meeting (Work)");
    EXPECT_EQ(events.DayText({2027, 1, 11}), meeting);
    EXPECT_EQ(events.DayText({2027, 1, 1}), QStringLiteral("New Year's Day (Holidays)"));
    EXPECT_EQ(page->accessibleDescription(), QLocale().toString(QDate(2027, 1, 11), QLocale::LongFormat) + '\n' + meeting);

    // A real hover over the 11th shows its list.
    const std::optional<QPoint> at = pointOf(events, *page, {2027, 1, 11});
    ASSERT_TRUE(at);
    QCursor::setPos(page->mapToGlobal(*at + QPoint(1, 1)));
    QTest::qWait(50);
    QCursor::setPos(page->mapToGlobal(*at));
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 10000));
    // What could not be read is told below, so that a missing event is explained.
    const QString problem = "Gone: Cannot read \"" + test::eventsFixturePath("gone.ics") + "\": No such file or directory";
    const QString shown = QLocale().toString(QDate(2027, 1, 11), QLocale::LongFormat) + '\n' + meeting + "\n\n" + problem;
    EXPECT_EQ(QToolTip::text(), Qt::convertFromPlainText(shown, Qt::WhiteSpacePre));

    // An event's text is shown as it is, never read as markup.
    const std::optional<QPoint> party = pointOf(events, *page, {2027, 1, 14});
    ASSERT_TRUE(party);
    QCursor::setPos(page->mapToGlobal(*party));
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible() && QToolTip::text().contains("party"); }, 10000));
    EXPECT_TRUE(QToolTip::text().contains("&lt;b&gt;Bold&lt;/b&gt;")) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains("&lt;img")) << QToolTip::text().toStdString();
    EXPECT_FALSE(QToolTip::text().contains("<img")) << QToolTip::text().toStdString();

    // Another day's description follows the selection.
    window.selectDate(QDate(2027, 1, 13));
    EXPECT_EQ(page->accessibleDescription(), QLocale().toString(QDate(2027, 1, 13), QLocale::LongFormat));
}

} // namespace quorvel
