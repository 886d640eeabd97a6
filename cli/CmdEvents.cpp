// quorvelctl events: the events of the stored calendar sources, one a line, for scripts and
// status bars.
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/StoredSettings.h"
#include "events/EventSources.h"
#include "options/EventSourceOptions.h"
#include "settings/SettingsRoot.h"

namespace quorvel::cli {

namespace {

const char kUsage[] =
    "Usage: quorvelctl events [--from DATE] [--days N] [--refresh]\n"
    "Lists the events of the calendar's stored sources (iCalendar files and subscriptions)\n"
    "on N days (1 to 366, default 1) from DATE (yyyy-mm-dd, default today), one a line:\n"
    "  START<TAB>END<TAB>SUMMARY<TAB>SOURCE\n"
    "START and END are local times (yyyy-mm-ddThh:mm), or the first and last day of an\n"
    "all-day event (yyyy-mm-dd). Subscriptions come from their cached copy, fetched anew\n"
    "through the stored HTTP proxy once a day, or now with --refresh.\n"
    "Exit status: 0 every source was read, 1 a source could not be read or refreshed (its\n"
    "problem is on stderr, the events of the others are listed), 2 usage error.\n";

// The error message for --days takes its limit from here, but kUsage spells out 366 itself: change
// both together.
constexpr int kMaxDays = 366;
constexpr int kSourceProblem = 1;

struct Options {
    // Read once, when parse() creates the options, so a run that passes midnight keeps the day it
    // began with.
    QDate from = QDate::currentDate();
    int days = 1;
    bool refresh = false;
};

// Stops at the first problem and returns its message for runEvents to print. When an option is
// repeated, the last one wins.
platform::Result<Options> parse(const QStringList &args)
{
    Options o;
    ArgReader reader(args);
    while (!reader.atEnd()) {
        const QString arg = reader.next();
        if (arg == QLatin1String("--refresh")) {
            o.refresh = true;
        } else if (arg == QLatin1String("--from") || arg == QLatin1String("--days")) {
            const platform::Result<QString> v = reader.value(arg);
            if (!v)
                return v.status();
            if (arg == QLatin1String("--from")) {
                // Malformed text and impossible dates such as 2026-02-30 both come back as an
                // invalid date, so one test covers them.
                o.from = QDate::fromString(*v, Qt::ISODate);
                if (!o.from.isValid())
                    return platform::Status<>::failure(QStringLiteral("--from takes a date as yyyy-mm-dd, not \"%1\"")
                                                           .arg(platform::visibleText(*v)));
            } else {
                // Text that is no number, or too large for an int, clears ok; the range test then
                // refuses values such as 0 and 367.
                bool ok = false;
                o.days = v->toInt(&ok);
                if (!ok || o.days < 1 || o.days > kMaxDays)
                    return platform::Status<>::failure(QStringLiteral("--days must be a number from 1 to %1").arg(kMaxDays));
            }
        } else {
            return platform::Status<>::failure(QStringLiteral("events: unknown argument \"%1\"").arg(platform::visibleText(arg)));
        }
    }
    return o;
}

// A field of a line: no tab or line break of the event's own text may split it.
QString field(const QString &text)
{
    // A summary "a<TAB>b" becomes "a b", so a script that cuts the line at tabs still finds SOURCE
    // in the fourth column.
    QString t = text;
    t.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return platform::visibleText(t);
}

QString line(const events::EventsSnapshot &s, const events::CalendarEvent &e)
{
    const QString format = QStringLiteral("yyyy-MM-ddTHH:mm");
    // All-day events print their stored dates without conversion, because a shift to local time
    // could move them to a neighbouring day. Timed events are converted first.
    const QString start = e.allDay ? e.firstDay.toString(Qt::ISODate) : e.start.toLocalTime().toString(format);
    const QString end = e.allDay ? e.lastDay.toString(Qt::ISODate) : e.end.toLocalTime().toString(format);
    // The event's source is an index into the sources of the same snapshot, so an event must be
    // passed with the snapshot it came from.
    return start + QLatin1Char('\t') + end + QLatin1Char('\t') + field(e.summary) + QLatin1Char('\t')
         + field(s.sources[e.source].name) + QLatin1Char('\n');
}

} // namespace

int runEvents(const QStringList &args)
{
    if (args == QStringList{QStringLiteral("--help")}) {
        out(QString::fromLatin1(kUsage));
        return 0;
    }
    const platform::Result<Options> o = parse(args);
    if (!o)
        return usageError(o.status().message);
    // Problems found here are printed but do not stop the listing or change the exit status,
    // unlike those of the sources below.
    const settings::InitReport report = settings::InitializeSettings(settings::InitMode::ReadOnly);
    for (const QString &problem : report.messages)
        err(QStringLiteral("quorvelctl: settings: %1\n").arg(problem));
    auto sources = options::TZintOptions::CreateAt<options::TEventSourcesOptions>(options::HKEY_CURRENT_USER,
                                                                                  options::kEventSourcesKey);
    // A failure to read the stored sources is kept until the end: the listing goes on with what
    // the object holds, and the exit status becomes 1.
    QString error;
    loadStored(*sources, QStringLiteral("CalendarWindow\\EventSources"), error);
    if (!error.isEmpty())
        err(QStringLiteral("quorvelctl: %1\n").arg(error));
    // The last day is included, hence the -1: three days from 2026-03-04 end on 2026-03-06, and
    // one day ends where it starts.
    events::LoadRequest request =
        events::loadRequest(*sources, *settings::Program().WebUpdateOptions, o->from, o->from.addDays(o->days - 1));
    // The stored proxy options are read from settings::Program() just above, so this must not move
    // before that call. The loading below works from the request.
    settings::FinalizeSettings();
    request.refresh = o->refresh ? events::Refresh::Always : events::Refresh::WhenStale;
    const events::EventsSnapshot snapshot = events::loadEvents(request);
    for (const events::CalendarEvent &e : snapshot.events)
        out(line(snapshot, e));
    // Problems go to stderr after the events, so stdout holds event lines only and one failing
    // source does not hide the others.
    for (const QString &problem : snapshot.problems)
        err(QStringLiteral("quorvelctl: events: %1\n").arg(platform::visibleText(problem)));
    return snapshot.problems.isEmpty() && error.isEmpty() ? 0 : kSourceProblem;
}

} // namespace quorvel::cli
