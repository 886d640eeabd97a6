// iCalendar reading and expansion against fixture files: fixed and moving feasts, a weekly
// meeting with an exception and a moved instance across a daylight-saving change, zones by
// name, by a file's VTIMEZONE and in a gap; and hostile texts, bounded and reported.
#include "events/IcsCalendar.h"
#include "tests/events/EventsFixtures.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace quorvel;
using events::EventOccurrence;
using events::IcsCalendar;
using events::IcsLimits;

namespace {

// "2027-01-04T08:30Z 30m 2027-01-04/2027-01-04 Team meeting", all-day ones without time.
QString line(const EventOccurrence &o)
{
    const QString days = o.firstDay.toString(Qt::ISODate) + QLatin1Char('/') + o.lastDay.toString(Qt::ISODate);
    if (o.allDay)
        return days + QLatin1Char(' ') + o.summary;
    return o.start.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm'Z' ")) + QString::number(o.start.secsTo(o.end) / 60)
         + QStringLiteral("m ") + days + QLatin1Char(' ') + o.summary;
}

QStringList lines(const IcsCalendar &c, const QDate &first, const QDate &last, QStringList *problems = nullptr)
{
    QStringList out;
    for (const EventOccurrence &o : c.expand(first, last, problems))
        out << line(o);
    return out;
}

QByteArray calendarOf(const QByteArray &events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n" + events + "END:VCALENDAR\r\n";
}

QByteArray event(const QByteArray &uid, const QByteArray &lines)
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\n" + lines + "END:VEVENT\r\n";
}

} // namespace

TEST(IcsCalendarTest, FixedAndMovingFeastsOfAHolidayCalendar)
{
    test::ScopedSystemZone zone("UTC");
    const IcsCalendar c(test::eventsFixture("holidays.ics"));
    EXPECT_TRUE(c.problems().isEmpty()) << c.problems().join('\n').toStdString();
    const struct {
        QDate first, last;
        QStringList expected;
    } cases[] = {
        {{2027, 1, 1}, {2027, 12, 31},
         {"2027-01-01/2027-01-01 New Year's Day", "2027-02-08/2027-02-09 Carnival", "2027-03-29/2027-03-29 Easter Monday",
          "2027-11-25/2027-11-25 Thanksgiving", "2027-12-25/2027-12-25 Christmas Day"}},
        {{2028, 4, 1}, {2028, 11, 30}, {"2028-04-17/2028-04-17 Easter Monday", "2028-11-23/2028-11-23 Thanksgiving"}},
        // Only the days asked for, and a span that began before them.
        {{2027, 2, 9}, {2027, 2, 20}, {"2027-02-08/2027-02-09 Carnival"}},
        {{2019, 1, 1}, {2019, 12, 31}, {}},
    };
    for (const auto &k : cases)
        EXPECT_EQ(lines(c, k.first, k.last), k.expected) << k.first.toString(Qt::ISODate).toStdString();
}

TEST(IcsCalendarTest, WeeklyMeetingWithExceptionMovedInstanceAndDaylightSavingChange)
{
    test::ScopedSystemZone zone("UTC");
    const IcsCalendar c(test::eventsFixture("meeting.ics"));
    EXPECT_TRUE(c.problems().isEmpty()) << c.problems().join('\n').toStdString();
    // The 18th is taken out, the 25th moved to the 26th; the cancelled event never shows.
    EXPECT_EQ(lines(c, {2027, 1, 1}, {2027, 1, 31}),
              QStringList({"2027-01-04T08:30Z 30m 2027-01-04/2027-01-04 Team meeting",
                           "2027-01-11T08:30Z 30m 2027-01-11/2027-01-11 Team meeting",
                           "2027-01-26T13:00Z 30m 2027-01-26/2027-01-26 Team meeting (moved)"}));
    // 09:30 in Berlin stays 09:30 when summer time begins on 28 March: an hour earlier in UTC.
    EXPECT_EQ(lines(c, {2027, 3, 22}, {2027, 4, 5}),
              QStringList({"2027-03-22T08:30Z 30m 2027-03-22/2027-03-22 Team meeting",
                           "2027-03-29T07:30Z 30m 2027-03-29/2027-03-29 Team meeting",
                           "2027-04-05T07:30Z 30m 2027-04-05/2027-04-05 Team meeting"}));
    // Years on, the endless rule gives the month asked for only.
    EXPECT_EQ(lines(c, {2040, 2, 1}, {2040, 2, 29}).size(), 4);
}

TEST(IcsCalendarTest, ZonesByNameByTheFilesOwnDefinitionAndInAGap)
{
    const IcsCalendar c(test::eventsFixture("zones.ics"));
    EXPECT_TRUE(c.problems().isEmpty()) << c.problems().join('\n').toStdString();
    {
        test::ScopedSystemZone zone("UTC");
        EXPECT_EQ(lines(c, {2027, 1, 11}, {2027, 1, 15}),
                  QStringList({"2027-01-12T03:00Z 420m 2027-01-12/2027-01-12 Night flight",
                               "2027-01-13T00:00Z 60m 2027-01-13/2027-01-13 Lab call",
                               "2027-01-14T00:00Z 30m 2027-01-14/2027-01-14 Tokyo standup",
                               "2027-01-15T12:00Z 60m 2027-01-15/2027-01-15 UTC noon"}));
        // 02:30 does not exist in Berlin that night: it is read as 03:30 summer time.
        EXPECT_EQ(lines(c, {2027, 3, 28}, {2027, 3, 28}),
                  QStringList({"2027-03-28T01:30Z 60m 2027-03-28/2027-03-28 In the gap"}));
    }
    // In New York the flight leaves before midnight and lands the next day; the lab call
    // is on the evening before.
    test::ScopedSystemZone zone("America/New_York");
    const QStringList ny = lines(c, {2027, 1, 11}, {2027, 1, 12});
    EXPECT_EQ(ny, QStringList({"2027-01-12T03:00Z 420m 2027-01-11/2027-01-12 Night flight",
                               "2027-01-13T00:00Z 60m 2027-01-12/2027-01-12 Lab call"}));
}

TEST(IcsCalendarTest, BadAndHostileTextsAreBoundedAndReported)
{
    test::ScopedSystemZone zone("UTC");
    const QByteArray huge(2 * 1024 * 1024, 'x');
    QByteArray many;
    for (int i = 0; i < 100000; ++i)
        many += event("e" + QByteArray::number(i), "DTSTART:20270101T000000Z\r\nSUMMARY:n\r\n");
    const QByteArray secondly = event("s", "DTSTART:20270101T000000Z\r\nRRULE:FREQ=SECONDLY\r\nSUMMARY:tick\r\n");
    const QByteArray counted =
        event("c", "DTSTART:19700101T000000Z\r\nRRULE:FREQ=MINUTELY;COUNT=2000000000\r\nSUMMARY:count\r\n");
    const QByteArray impossible =
        event("i", "DTSTART;VALUE=DATE:20270101\r\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\r\nSUMMARY:never\r\n");
    const QByteArray good = event("g", "DTSTART;VALUE=DATE:20270105\r\nSUMMARY:kept\r\n");
    const QByteArray hostileZone =
        "BEGIN:VTIMEZONE\r\nTZID:Busy\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nRRULE:FREQ=SECONDLY\r\n"
        "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
        + event("z", "DTSTART;TZID=Busy:20270105T120000\r\nSUMMARY:busy zone\r\n");
    const struct {
        const char *name;
        QByteArray text;
        IcsLimits limits;
        int events;             // read
        QStringList expected;   // lines for January 2027, or empty to skip the comparison
        int occurrences;        // expected count when expected is empty
        const char *problem;    // a word of the problem reported
    } cases[] = {
        {"too large", calendarOf(good + huge), {.maxBytes = 1024 * 1024}, 0, {}, 0, "larger than"},
        {"huge line", calendarOf(event("h", "DTSTART;VALUE=DATE:20270104\r\nSUMMARY:" + huge + "\r\n") + good), {}, 2,
         {"2027-01-04/2027-01-04 ", "2027-01-05/2027-01-05 kept"}, 2, "longer than"},
        {"truncated", calendarOf(good + secondly).left(calendarOf(good + secondly).size() - 40), {}, 1,
         {"2027-01-05/2027-01-05 kept"}, 1, "ends inside"},
        {"10^5 events", calendarOf(many), {}, 20000, {}, 10000, "first 20000 events"},
        {"endless secondly rule", calendarOf(secondly + good), {}, 2, {}, 10000, "occurrences"},
        {"huge COUNT from 1970", calendarOf(counted + good), {}, 2, {}, 1, "steps"},
        {"impossible rule", calendarOf(impossible + good), {}, 2, {"2027-01-05/2027-01-05 kept"}, 1, "could not be read"},
        {"hostile zone", calendarOf(hostileZone), {}, 1, {"2027-01-05T12:00Z 0m 2027-01-05/2027-01-05 busy zone"}, 1,
         "unknown time zone"},
        {"not iCalendar", "hello\r\n", {}, 0, {}, 0, "no iCalendar"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        QElapsedTimer timer;
        timer.start();
        const IcsCalendar c(k.text, k.limits);
        QStringList problems = c.problems();
        const QStringList got = lines(c, {2027, 1, 1}, {2027, 1, 31}, &problems);
        EXPECT_EQ(c.eventCount(), k.events);
        if (!k.expected.isEmpty()) {
            EXPECT_EQ(got, k.expected);
        } else {
            EXPECT_EQ(got.size(), k.occurrences);
        }
        if (k.problem)
            EXPECT_TRUE(problems.join('\n').contains(QLatin1String(k.problem))) << problems.join('\n').toStdString();
        else
            EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        // Never a frozen calendar: generous, for a loaded machine under the sanitizers.
        EXPECT_LT(timer.elapsed(), 30000);
    }
}
