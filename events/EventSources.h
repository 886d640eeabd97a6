// The events of the stored sources for a span of days: local iCalendar files read as they
// are, subscriptions from their cache, fetched anew (through the settings' proxy, bounded as
// the update check's fetch) when the copy is a day old or on demand. A failed refresh keeps
// the cached copy and says so. Blocking: the program calls it on a worker (EventCalendar).
#pragma once

#include "events/IcsCalendar.h"
#include "options/EventSourceOptions.h"
#include "options/ProgramOptions.h"
#include "platform/net/HttpFetch.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>

#include <atomic>
#include <chrono>

namespace quorvel::events {

struct EventSource {
    QString name;
    QString location;  // a file path or an http(s) address
    int color = 0;     // ARGB
    bool holidays = false;
    bool isSubscription() const;
    // The file of a local source: the location itself, or the path of a file:// address.
    QString filePath() const;
};

struct CalendarEvent : EventOccurrence {
    int source = 0;  // index into EventsSnapshot::sources
};

struct EventsSnapshot {
    QDate first, last;
    QList<EventSource> sources;
    QList<CalendarEvent> events;  // in start order
    QStringList problems;         // "<source name>: <what went wrong>"
    // Indexes of events by the days first..last they touch, so that painting a page looks
    // each day up instead of walking every event.
    QHash<QDate, QList<qsizetype>> byDay;
    void index();

    // The events that touch day, in start order.
    QList<const CalendarEvent *> on(const QDate &day) const;
    // The colour of the first holiday source with an event on day.
    std::optional<int> holidayColor(const QDate &day) const;
    // The colours of the other sources with events on day, each once, in source order.
    QList<int> markColors(const QDate &day) const;
    // The day's events one a line: "HH:mm–HH:mm summary" in the local zone (the other
    // day's date where a timed event begins or ends on another day), "summary" for all-day
    // ones, with the source's name when more than one source is shown. Empty without events.
    QString describe(const QDate &day) const;
};

enum class Refresh {
    WhenStale,  // subscriptions whose copy is a day old or missing
    Always,     // on demand
    Never,      // the cached copies only
};

inline constexpr std::chrono::hours kRefreshInterval{24};

struct LoadRequest {
    QList<EventSource> sources;
    QDate first, last;
    Refresh refresh = Refresh::WhenStale;
    platform::HttpRequest fetch;  // bounds and proxy of a fetch; the address is set per source
    IcsLimits limits;
    const std::atomic_bool *cancel = nullptr;
};

// The enabled sources of the settings, fetched with the update check's bounds and proxy.
LoadRequest loadRequest(const options::TEventSourcesOptions &sources, const options::TWebUpdateOptions &web,
                        const QDate &first, const QDate &last);

// Where a subscription's copy lives: $XDG_CACHE_HOME/quorvel/events/<hash of the address>.ics.
QString cacheFile(const QString &url);

// Reads, fetches and expands every source of the request.
EventsSnapshot loadEvents(const LoadRequest &request);

// The text of one subscription: fetched when policy asks for it, else or when that fails
// the cached copy; problems says why a fetch failed and how old the copy shown is.
platform::Result<QByteArray> subscriptionText(const EventSource &source, const LoadRequest &request,
                                              QStringList &problems);

} // namespace quorvel::events
