/*
 * Turns the stored calendar sources into one sorted snapshot of events for a span of days.
 * loadRequest copies the settings into a plain request; loadEvents then takes each source's text,
 * from a local file or through subscriptionText and its cache, has IcsCalendar parse and expand
 * it, and tags each occurrence with its source's index. Problems of one source are collected under
 * its name and do not stop the others. The snapshot's queries go through on(), which reads the
 * by-day index, so index() has to run again after events changes or is reordered.
 */
#include "events/EventSources.h"

#include "events/LogCategory.h"
#include "platform/system/FileRead.h"
#include "platform/system/UserFolders.h"
#include "update/UpdateCheck.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QUrl>

namespace quorvel::events {

namespace {

constexpr int kMaxRedirects = 5;

QString timeText(const QDateTime &at) { return QLocale().toString(at.toLocalTime().time(), QStringLiteral("HH:mm")); }

// "09:00–10:00", with the other day's date where the event begins or ends on another day.
QString whenText(const CalendarEvent &e, const QDate &day)
{
    const QDateTime start = e.start.toLocalTime(), end = e.end.toLocalTime();
    const QString dateFormat = QStringLiteral("d MMM ");
    QString from = timeText(start), to = timeText(end);
    if (start.date() != day)
        from.prepend(QLocale().toString(start.date(), dateFormat));
    // lastDay decides here, not the end's own date: 3 May 22:00 to 4 May 00:00 has lastDay 3 May,
    // so on that day it reads "22:00–00:00" with no date.
    if (e.end != e.start && e.lastDay != day)
        to.prepend(QLocale().toString(end.date(), dateFormat));
    return e.end == e.start ? from : from + QChar(0x2013) + to;
}

} // namespace

bool EventSource::isSubscription() const
{
    return location.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || location.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Files each event under the days it touches, cut to first..last: with a range of 1 to 31 May, an
// event of 28 April to 2 May goes under 1 and 2 May.
void EventsSnapshot::index()
{
    byDay.clear();
    for (qsizetype i = 0; i < events.size(); ++i) {
        const QDate from = std::max(events[i].firstDay, first), to = std::min(events[i].lastDay, last);
        for (QDate d = from; d.isValid() && d <= to; d = d.addDays(1))
            byDay[d] << i;
    }
}

QString EventSource::filePath() const
{
    // QUrl undoes percent escapes ("a%20b.ics" becomes "a b.ics"); in a plain path a % is part of
    // the name and stays.
    if (location.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        return QUrl(location).toLocalFile();
    return location;
}

// The pointers lead into events and hold only while that list is neither changed nor destroyed.
QList<const CalendarEvent *> EventsSnapshot::on(const QDate &day) const
{
    QList<const CalendarEvent *> list;
    if (day >= first && day <= last) {
        for (const qsizetype i : byDay.value(day))
            list << &events[i];
        return list;
    }
    // Days outside the range have no index entry, so the list itself is walked for events that
    // reach past it.
    for (const CalendarEvent &e : events)
        if (e.firstDay <= day && e.lastDay >= day)
            list << &e;
    return list;
}

std::optional<int> EventsSnapshot::holidayColor(const QDate &day) const
{
    for (const CalendarEvent *e : on(day))
        if (sources[e->source].holidays)
            return sources[e->source].color;
    return std::nullopt;
}

QList<int> EventsSnapshot::markColors(const QDate &day) const
{
    QList<bool> present(sources.size(), false);
    for (const CalendarEvent *e : on(day))
        present[e->source] = !sources[e->source].holidays;
    QList<int> colors;
    // Walking the sources, not the events, gives each source one mark at most, in source order
    // whatever the event times.
    for (int i = 0; i < sources.size(); ++i)
        if (present[i])
            colors << sources[i].color;
    return colors;
}

QString EventsSnapshot::describe(const QDate &day) const
{
    QStringList lines;
    for (const CalendarEvent *e : on(day)) {
        QString line = e->allDay ? e->summary : whenText(*e, day) + QLatin1Char(' ') + e->summary;
        if (sources.size() > 1)
            line += QStringLiteral(" (%1)").arg(sources[e->source].name);
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

LoadRequest loadRequest(const options::TEventSourcesOptions &sources, const options::TWebUpdateOptions &web,
                        const QDate &first, const QDate &last)
{
    LoadRequest r;
    for (int i = 0; i < sources.Count(); ++i) {
        const options::TEventSourceOptions *s = sources.Source(i);
        if (s && s->Enabled && !s->Location.isEmpty())
            r.sources << EventSource{s->SourceName, s->Location, s->Color, s->Holidays};
    }
    r.first = first;
    r.last = last;
    r.fetch = update::webRequest(web, QString());
    // The fetch gets the parser's own size limit; a higher one would let in texts that the parser
    // then refuses as too large.
    r.fetch.maxBytes = r.limits.maxBytes;
    r.fetch.maxRedirects = kMaxRedirects;
    r.fetch.accept = "text/calendar, */*";
    return r;
}

QString cacheFile(const QString &url)
{
    // The hash gives every address a file name of fixed length without slashes; 32 of its 64 hex
    // digits are kept. Sources with the same address share one copy.
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return platform::userCacheFolder() + QStringLiteral("/quorvel/events/") + QString::fromLatin1(hash)
         + QStringLiteral(".ics");
}

platform::Result<QByteArray> subscriptionText(const EventSource &source, const LoadRequest &request,
                                              QStringList &problems)
{
    const QString cache = cacheFile(source.location);
    // Looked up before the fetch, so that below it still tells whether an older copy exists and
    // how old it is.
    const std::optional<QDateTime> cachedAt = platform::fileModificationTime(cache);
    // The modification time stands for the last good fetch: a copy of 23 hours (82800 s) is below
    // the interval's 86400 s and stays, one of 24 hours is stale.
    const bool stale = !cachedAt || cachedAt->secsTo(QDateTime::currentDateTime())
                                        >= std::chrono::seconds(kRefreshInterval).count();
    const bool fetch = request.refresh == Refresh::Always || (request.refresh == Refresh::WhenStale && stale);
    QString failure;
    if (fetch) {
        platform::HttpRequest r = request.fetch;
        r.url = source.location;
        r.cancel = request.cancel;
        platform::Result<QByteArray> reply = platform::httpGet(r);
        // A page that is no calendar (a login or error page served as 200) must not replace a good copy.
        if (reply.ok() && !reply->contains("BEGIN:VCALENDAR") && !reply->contains("begin:vcalendar"))
            reply = platform::Status<>::failure(QStringLiteral("%1: not an iCalendar file").arg(r.url));
        if (reply.ok()) {
            const QString folder = cache.section(QLatin1Char('/'), 0, -2);
            platform::Status<> st = platform::makePrivateFolder(folder);
            if (st.ok())
                st = platform::replaceFile(cache, *reply);
            // A copy that cannot be written is only reported, as the fetched text still serves
            // this load.
            if (!st.ok())
                problems << QStringLiteral("the copy could not be kept: %1").arg(st.message);
            return reply;
        }
        failure = reply.status().message;
    }
    if (!cachedAt) {
        // Reached only under Refresh::Never, as a missing copy counts as stale.
        if (!fetch)
            return platform::Status<>::failure(QStringLiteral("not fetched yet"));
        return platform::Status<>::failure(QStringLiteral("could not be fetched: %1").arg(failure));
    }
    platform::Result<QByteArray> copy = platform::readRegularFile(cache, request.limits.maxBytes);
    // A fetch that succeeded has returned above, so fetch being true here means that it failed.
    if (fetch)
        problems << QStringLiteral("refresh failed (%1); showing the copy of %2")
                        .arg(failure, QLocale().toString(*cachedAt, QLocale::ShortFormat));
    return copy;
}

EventsSnapshot loadEvents(const LoadRequest &request)
{
    EventsSnapshot snapshot;
    snapshot.first = request.first;
    snapshot.last = request.last;
    snapshot.sources = request.sources;
    for (int i = 0; i < request.sources.size(); ++i) {
        // A cancelled load keeps the sources read so far, still sorted and indexed below.
        if (request.cancel && request.cancel->load())
            break;
        const EventSource &source = request.sources[i];
        QStringList problems;
        const platform::Result<QByteArray> text =
            source.isSubscription() ? subscriptionText(source, request, problems)
                                    : platform::readRegularFile(source.filePath(), request.limits.maxBytes);
        if (text.ok()) {
            const IcsCalendar calendar(*text, request.limits);
            problems += calendar.problems();
            for (const EventOccurrence &o : calendar.expand(request.first, request.last, &problems, request.cancel)) {
                CalendarEvent e;
                static_cast<EventOccurrence &>(e) = o;
                e.source = i;
                snapshot.events << e;
            }
        } else {
            problems << text.status().message;
        }
        for (const QString &p : problems) {
            snapshot.problems << QStringLiteral("%1: %2").arg(source.name.isEmpty() ? source.location : source.name, p);
            qCInfo(lcEvents).noquote() << snapshot.problems.last();
        }
    }
    // The stable sort merges the sources' lists and lets equal starts keep source order. It must
    // come before index(), which stores positions in events.
    std::stable_sort(snapshot.events.begin(), snapshot.events.end(), startsBefore);
    snapshot.index();
    return snapshot;
}

} // namespace quorvel::events
