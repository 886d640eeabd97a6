// quorvelctl events on stored sources: the lines scripts read, a source that cannot be
// read, and usage errors.
#include "options/EventSourceOptions.h"
#include "tests/events/EventsFixtures.h"
#include "tests/support/RunProcess.h"
#include "tests/support/StoredOptions.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::test;
using options::TEventSourceOptions;
using options::TEventSourcesOptions;

namespace {

// Stores one entry per name and location pair, in the order given. The program runs as a separate
// process and sees only what has been stored, so this must come before the call to events.
void storeSources(const QList<QPair<QString, QString>> &sources)
{
    storeOptions<TEventSourcesOptions>(options::kEventSourcesKey, [&](TEventSourcesOptions &list) {
        for (const auto &[name, location] : sources) {
            auto item = options::TZintOptions::Create<TEventSourceOptions>();
            item->SourceName = name;
            item->Location = location;
            // The list takes ownership; item is empty afterwards.
            list.Add(std::move(item));
        }
    });
}

// The zone is pinned to UTC because the lines show local times without an offset.
ProcessResult events(const QStringList &args) { return runProgram("quorvelctl", QStringList{"events"} + args, {"TZ=UTC"}); }

} // namespace

TEST(CliEvents, ListsTheStoredSourcesEventsOneALine)
{
    ScopedUserDirs dirs;
    storeSources({{"Holidays", eventsFixturePath("holidays.ics")}, {"Work", eventsFixturePath("meeting.ics")}});
    // The first day counts, so 11 days from 1 January end on 11 January. With 10, the second
    // meeting would be missing.
    const ProcessResult r = events({"--from", "2027-01-01", "--days", "11"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Tab-separated start, end, title and source name, ordered by start across the sources. An
    // event without times shows bare dates, and its end is the last day it covers, here the same
    // day.
    EXPECT_EQ(r.out, "2027-01-01\t2027-01-01\tNew Year's Day\tHolidays\n"
                     "2027-01-04T08:30\t2027-01-04T09:00\tTeam meeting\tWork\n"
                     "2027-01-11T08:30\t2027-01-11T09:00\tTeam meeting\tWork\n");
    EXPECT_EQ(r.err, "");
    // One day by default.
    EXPECT_EQ(events({"--from=2027-01-04"}).out, "2027-01-04T08:30\t2027-01-04T09:00\tTeam meeting\tWork\n");
}

TEST(CliEvents, ASourceThatCannotBeReadIsToldWhileTheOthersAreListed)
{
    ScopedUserDirs dirs;
    // The unreadable source comes first, so the meeting below appears only if the listing goes on
    // after the failure.
    storeSources({{"Gone", dirs.path() + "/gone.ics"}, {"Work", eventsFixturePath("meeting.ics")}});
    const ProcessResult r = events({"--from", "2027-01-04"});
    // Status 1 means a partly failed listing, as distinct from 2 for wrong usage. The reason goes
    // to stderr and leaves stdout to the events.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "2027-01-04T08:30\t2027-01-04T09:00\tTeam meeting\tWork\n");
    EXPECT_TRUE(r.err.startsWith("quorvelctl: events: Gone: Cannot read \"" + dirs.path() + "/gone.ics\"")) << r.err.toStdString();
}

TEST(CliEvents, UsageErrors)
{
    ScopedUserDirs dirs;
    const struct {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"--days", "0"}, "--days must be a number from 1 to 366"},
        {{"--days", "many"}, "--days must be a number from 1 to 366"},
        {{"--from", "2027-13-01"}, "--from takes a date as yyyy-mm-dd"},
        {{"--from"}, "--from"},
        {{"extra"}, "unknown argument \"extra\""},
    };
    for (const auto &k : cases) {
        const ProcessResult r = events(k.args);
        // Bad values are refused before any listing, so stdout stays empty.
        EXPECT_EQ(r.exitCode, 2) << k.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(k.message)) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
}
