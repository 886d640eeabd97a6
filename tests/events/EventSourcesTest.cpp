// The stored sources: a local file and a subscription served by python3's http.server,
// directly and through tinyproxy; the cache kept through a failed refresh; where the sources
// are stored; the worker off the GUI thread, reading a changed file again.
#include "events/EventCalendar.h"
#include "events/EventSources.h"
#include "options/CalendarOptions.h"
#include "tests/events/EventsFixtures.h"
#include "tests/support/StoredOptions.h"
#include "tests/support/peers/Peers.h"
#include "tests/sync/PeerSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;
using events::EventsSnapshot;
using events::Refresh;
using options::TEventSourceOptions;
using options::TEventSourcesOptions;
using options::TZintOptions;

namespace {

// The colour values do not fit a signed int, so they are written unsigned and cast: 0xFFD00000
// becomes -3145728.
constexpr int kRed = int(0xFFD00000u);
constexpr int kBlue = int(0xFF0040C0u);
const QDate kJanuaryFirst(2027, 1, 1), kJanuaryLast(2027, 1, 31);

struct Source {
    QString name, location;
    int color;
    bool holidays;
};

// Builds the same kind of options list that is stored for the user. Each item is moved into the
// list, which owns it from then on, and the order of sources is kept; the tests rely on it when
// they index stored sources and problems.
std::unique_ptr<TEventSourcesOptions> sourceList(const QList<Source> &sources)
{
    auto list = TZintOptions::Create<TEventSourcesOptions>();
    for (const Source &s : sources) {
        auto item = TZintOptions::Create<TEventSourceOptions>();
        item->SourceName = s.name;
        item->Location = s.location;
        item->Color = s.color;
        item->Holidays = s.holidays;
        list->Add(std::move(item));
    }
    return list;
}

QStringList summaries(const EventsSnapshot &s)
{
    QStringList out;
    // source is an index into the snapshot's own source list. The three-string arg() fills all
    // places in one pass, so a percent sign in a summary is left alone; a result reads "2027-01-01
    // New Year's Day [Holidays]".
    for (const events::CalendarEvent &e : s.events)
        out << QStringLiteral("%1 %2 [%3]").arg(e.firstDay.toString(Qt::ISODate), e.summary, s.sources[e.source].name);
    return out;
}

// A file that cannot be opened gives empty bytes, so a missing cache file fails the comparison
// with a fixture instead of passing unseen.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

class EventSourcesTest : public ::testing::Test {
protected:
    // Loads January 2027 on the calling thread and hands back the finished snapshot, in contrast
    // to EventCalendar, which works in the background. refresh decides whether a cached copy will
    // do.
    EventsSnapshot load(const QList<Source> &sources, Refresh refresh)
    {
        events::LoadRequest r = events::loadRequest(*sourceList(sources), *web, kJanuaryFirst, kJanuaryLast);
        r.refresh = refresh;
        return events::loadEvents(r);
    }

    // gtest builds the fixture anew for each test, and members are set up in this order, so the
    // user directories are in place before the options are made.
    ScopedUserDirs dirs;
    // Times are shown in the system zone, so it is pinned: the meeting described as 08:30 below
    // would read otherwise elsewhere.
    ScopedSystemZone zone{"UTC"};
    std::unique_ptr<options::TWebUpdateOptions> web = TZintOptions::Create<options::TWebUpdateOptions>();
};

} // namespace

TEST_F(EventSourcesTest, LocalFileAndSubscriptionDirectAndThroughTheProxy)
{
    HttpFilePeer http;
    START_OR_SKIP(http);
    ASSERT_TRUE(http.serve("holidays.ics", eventsFixture("holidays.ics")));
    TinyproxyPeer proxy;
    START_OR_SKIP(proxy, TinyproxyPeer::Options{});
    const QString url = http.baseUrl() + "/holidays.ics";
    const QList<Source> sources = {{"Holidays", url, kRed, true},
                                   {"Work", eventsFixturePath("meeting.ics"), kBlue, false}};
    for (const bool throughProxy : {false, true}) {
        SCOPED_TRACE(throughProxy ? "through the proxy" : "direct");
        // Without this the second pass would find the fresh copy of the first and never reach the
        // proxy.
        QFile::remove(events::cacheFile(url));
        web->UseHTTPProxy = throughProxy;
        web->HTTPProxyServer = QStringLiteral("127.0.0.1");
        web->HTTPProxyPort = proxy.port();
        const EventsSnapshot s = load(sources, Refresh::WhenStale);
        EXPECT_TRUE(s.problems.isEmpty()) << s.problems.join('\n').toStdString();
        // Events of both sources come merged by day. The meeting's 18th is missing and its 25th
        // appears on the 26th.
        EXPECT_EQ(summaries(s), QStringList({"2027-01-01 New Year's Day [Holidays]", "2027-01-04 Team meeting [Work]",
                                             "2027-01-11 Team meeting [Work]", "2027-01-26 Team meeting (moved) [Work]"}));
        EXPECT_EQ(fileBytes(events::cacheFile(url)), eventsFixture("holidays.ics"));
        if (throughProxy) {
            EXPECT_EQ(proxy.requests(url), 1);
        }
        // What the calendar shows of a day: the holiday's colour, the other sources' marks, the list.
        EXPECT_EQ(s.holidayColor({2027, 1, 1}), kRed);
        // A holiday source colours the day and adds no mark; for the meeting on the 4th it is the
        // other way round.
        EXPECT_EQ(s.markColors({2027, 1, 1}), QList<int>());
        EXPECT_EQ(s.holidayColor({2027, 1, 4}), std::nullopt);
        EXPECT_EQ(s.markColors({2027, 1, 4}), QList<int>({kBlue}));
        EXPECT_EQ(s.describe({2027, 1, 1}), QStringLiteral("New Year's Day (Holidays)"));
        EXPECT_EQ(s.describe({2027, 1, 4}), QStringLiteral("08:30\u201309:00 Team meeting (Work)"));
        EXPECT_EQ(s.describe({2027, 1, 5}), QString());
    }
    EXPECT_EQ(http.requests("/holidays.ics"), 2);  // once directly, once from the proxy
}

TEST_F(EventSourcesTest, AFailedRefreshKeepsTheCacheAndSaysSo)
{
    // In an optional so that reset() can stop the server halfway through the test.
    std::optional<HttpFilePeer> http(std::in_place);
    START_OR_SKIP(*http);
    ASSERT_TRUE(http->serve("holidays.ics", eventsFixture("holidays.ics")));
    const QString url = http->baseUrl() + "/holidays.ics";
    const QList<Source> sources = {{"Holidays", url, kRed, true}};
    const QStringList newYear = {"2027-01-01 New Year's Day [Holidays]"};

    EXPECT_EQ(summaries(load(sources, Refresh::WhenStale)), newYear);
    // A fresh copy is not fetched again until it is a day old, or asked for.
    EXPECT_EQ(summaries(load(sources, Refresh::WhenStale)), newYear);
    EXPECT_EQ(http->requests("/holidays.ics"), 1);
    // Always fetches even though the copy is fresh, which takes the count from 1 to 2.
    EXPECT_EQ(summaries(load(sources, Refresh::Always)), newYear);
    EXPECT_EQ(http->requests("/holidays.ics"), 2);

    // A page that is no calendar keeps the copy too.
    ASSERT_TRUE(http->serve("holidays.ics", "<html>Please log in</html>"));
    const EventsSnapshot login = load(sources, Refresh::Always);
    // The login page arrives without a transport error, so its content has to be judged before it
    // may replace the copy.
    EXPECT_EQ(summaries(login), newYear);
    ASSERT_EQ(login.problems.size(), 1);
    EXPECT_TRUE(login.problems[0].contains("not an iCalendar file")) << login.problems[0].toStdString();

    http.reset();  // the server is gone
    const EventsSnapshot s = load(sources, Refresh::Always);
    EXPECT_EQ(summaries(s), newYear);
    ASSERT_EQ(s.problems.size(), 1);
    EXPECT_TRUE(s.problems[0].startsWith("Holidays: refresh failed (")) << s.problems[0].toStdString();
    EXPECT_TRUE(s.problems[0].contains("showing the copy of")) << s.problems[0].toStdString();
    // Neither the login page nor the dead server has touched the file.
    EXPECT_EQ(fileBytes(events::cacheFile(url)), eventsFixture("holidays.ics"));

    // Without a copy there is nothing to show, and the reason is given.
    const EventsSnapshot none = load({{"Other", url + "?other", kRed, true}}, Refresh::WhenStale);
    // The added query makes a different URL, for which no copy was ever stored, and the server is
    // already gone.
    EXPECT_TRUE(none.events.isEmpty());
    ASSERT_EQ(none.problems.size(), 1);
    EXPECT_TRUE(none.problems[0].startsWith("Other: could not be fetched: ")) << none.problems[0].toStdString();
}

TEST_F(EventSourcesTest, ALocalFileThatCannotBeReadIsNamed)
{
    // Opening a pipe that nobody writes to would block, so the loader has to look at the file type
    // first. Refresh::Never makes no difference to local files, which are read regardless.
    const QString fifo = makeFifo(dirs.path() + "/pipe.ics");
    const EventsSnapshot s = load({{"Missing", dirs.path() + "/none.ics", kBlue, false}, {"Pipe", fifo, kBlue, false},
                                   {"Work", eventsFixturePath("meeting.ics"), kBlue, false}},
                                  Refresh::Never);
    // The Work meeting has three January dates: the 4th, 11th and 26th.
    EXPECT_EQ(s.events.size(), 3);  // the readable source still shows
    ASSERT_EQ(s.problems.size(), 2);
    EXPECT_TRUE(s.problems[0].startsWith("Missing: Cannot read")) << s.problems[0].toStdString();
    EXPECT_TRUE(s.problems[1].contains("not a regular file")) << s.problems[1].toStdString();
}

TEST_F(EventSourcesTest, SourcesLiveBesideTheCalendarOptionsWhichKeepTheirOwnValues)
{
    storeOptions<TEventSourcesOptions>(options::kEventSourcesKey, [](TEventSourcesOptions &list) {
        list.CopyFrom(*sourceList({{"Holidays", "https://example.org/h.ics", kRed, true}, {"Work", "/tmp/w.ics", kBlue, false}}));
    });
    // A build that knows no sources loads and saves the calendar's objects as it always did.
    for (const QString &key : {options::kCalendarWindowKey, options::kCalendarSchemaKey}) {
        auto o = TZintOptions::CreateAt(key == options::kCalendarWindowKey ? &options::TCalendarWindowOptions::staticMetaObject
                                                                          : &options::TCalendarSchema::staticMetaObject,
                                        options::HKEY_CURRENT_USER, key);
        // A load and save with nothing changed in between; the sources are read back only after
        // it, so that damage done to them by these saves would show.
        const options::LoadResult loaded = o->Load();
        EXPECT_TRUE(loaded.ok()) << qPrintable(loaded.joined());
        ASSERT_TRUE(o->Save().ok());
    }
    storeOptions<options::TCalendarWindowOptions>(options::kCalendarWindowKey,
                                                  [](options::TCalendarWindowOptions &w) { w.StayOnTop = true; });
    EXPECT_TRUE(storedOptions<options::TCalendarWindowOptions>(options::kCalendarWindowKey)->StayOnTop);

    const auto stored = storedOptions<TEventSourcesOptions>(options::kEventSourcesKey);
    ASSERT_EQ(stored->Count(), 2);
    EXPECT_EQ(stored->Source(0)->SourceName, "Holidays");
    // An https location counts as a subscription, a plain path does not.
    EXPECT_TRUE(stored->Source(0)->IsSubscription());
    EXPECT_TRUE(stored->Source(0)->Holidays);
    EXPECT_EQ(stored->Source(1)->Location, "/tmp/w.ics");
    EXPECT_EQ(stored->Source(1)->Color, kBlue);
    EXPECT_FALSE(stored->Source(1)->IsSubscription());
}

namespace {

// Runs the event loop until the calendar tells of new events, at most timeoutMs.
bool waitForUpdate(events::EventCalendar &calendar, int timeoutMs)
{
    QEventLoop loop;
    bool updated = false;
    // The loop is the context object, so the connection ends with it and the lambda cannot run
    // after its captured locals are gone. An update delivered before this call is not noticed.
    QObject::connect(&calendar, &events::EventCalendar::updated, &loop, [&] {
        updated = true;
        loop.quit();
    });
    // Quits the loop without setting updated, which is how a time-out comes back as false.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return updated;
}

QByteArray oneEvent(const QByteArray &summary)
{
    // An all-day event on 10 January 2027. The UID is fixed, so two versions of the file differ in
    // the summary alone.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\nBEGIN:VEVENT\r\nUID:x\r\n"
           "DTSTART;VALUE=DATE:20270110\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

} // namespace

TEST_F(EventSourcesTest, TheWorkerKeepsTheThreadFreeAndReadsAChangedFileAgain)
{
    const QString file = dirs.path() + "/mine.ics";
    ASSERT_TRUE(writeBytes(file, oneEvent("first")));
    const QString hostile = dirs.path() + "/hostile.ics";
    // One event a second over 2027 would be 31,536,000 occurrences; the load has to stop at 10000
    // and still deliver the other source.
    ASSERT_TRUE(writeBytes(hostile, "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:s\r\nDTSTART:20270101T000000Z\r\n"
                                    "RRULE:FREQ=SECONDLY\r\nSUMMARY:tick\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"));
    events::EventCalendar calendar;
    QElapsedTimer timer;
    timer.start();
    calendar.load(events::loadRequest(*sourceList({{"Mine", file, kBlue, false}, {"Hostile", hostile, kRed, false}}), *web,
                                      {2027, 1, 1}, {2027, 12, 31}));
    // The load runs on the worker: this thread is back before any result.
    EXPECT_TRUE(calendar.busy());
    // A finished result reaches this thread through its event loop, which has not run yet, so the
    // snapshot is still the empty one.
    EXPECT_TRUE(calendar.snapshot().events.isEmpty());
    ASSERT_TRUE(waitForUpdate(calendar, 60000));
    const EventsSnapshot &s = calendar.snapshot();
    // Asserted before the next line because first() needs a list that is not empty.
    ASSERT_FALSE(s.on({2027, 1, 10}).isEmpty());
    EXPECT_EQ(s.on({2027, 1, 10}).first()->summary, "first");
    EXPECT_TRUE(s.problems.join('\n').contains("Hostile: more than 10000 occurrences")) << s.problems.join('\n').toStdString();

    // No new load() follows: the calendar has to notice the rewritten file by itself and tell of
    // it through updated.
    ASSERT_TRUE(writeBytes(file, oneEvent("second")));
    ASSERT_TRUE(waitForUpdate(calendar, 60000));
    ASSERT_FALSE(calendar.snapshot().on({2027, 1, 10}).isEmpty());
    EXPECT_EQ(calendar.snapshot().on({2027, 1, 10}).first()->summary, "second");
}
