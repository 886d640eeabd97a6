/*
 * Loads events on a worker thread, one load at a time, and keeps the snapshot of the last load
 * that was not superseded. load() starts a request, or cancels the running one and parks the new
 * one in m_pending; deliver(), back on the object's thread, starts the parked request or publishes
 * the snapshot with updated(). Two timers repeat the last request, one when a watched file changes
 * and one hourly for stale subscriptions.
 */
#include "events/EventCalendar.h"

#include "events/LogCategory.h"
#include "platform/system/FileRead.h"
#include "platform/time/FileChangeWatch.h"

#include <QFile>

namespace quorvel::events {

namespace {
constexpr int kFileCheckMs = 2000;
// Hourly looks: a subscription is fetched once its copy is a day old.
constexpr int kStaleCheckMs = 3600 * 1000;
} // namespace

EventCalendar::EventCalendar(QObject *parent) : QObject(parent)
{
    connect(&m_fileTimer, &QTimer::timeout, this, &EventCalendar::checkFiles);
    connect(&m_dailyTimer, &QTimer::timeout, this, [this] { reload(Refresh::WhenStale); });
    m_fileTimer.start(kFileCheckMs);
    m_dailyTimer.start(kStaleCheckMs);
}

EventCalendar::~EventCalendar()
{
    // Set before the join, so that the wait is no longer than loadEvents() takes to notice it. The
    // worker uses this object and must end before the members go.
    m_cancel = true;
    m_worker.reset();  // joins
}

void EventCalendar::load(const LoadRequest &request)
{
    // The same locations in the same order keep their watches, together with the state these have
    // gathered.
    const bool sameSources = m_last && m_last->sources.size() == request.sources.size()
                          && std::equal(request.sources.begin(), request.sources.end(), m_last->sources.begin(),
                                        [](const EventSource &a, const EventSource &b) { return a.location == b.location; });
    m_last = request;
    if (!sameSources)
        watchFiles();
    if (m_worker) {
        m_cancel = true;
        // Only the newest request is kept: if B and then C arrive while A runs, A is cancelled, B
        // is overwritten and C runs next.
        m_pending = request;
        return;
    }
    start(request);
}

void EventCalendar::refreshNow() { reload(Refresh::Always); }

void EventCalendar::reload(Refresh refresh)
{
    if (!m_last)
        return;
    LoadRequest r = *m_last;
    r.refresh = refresh;
    load(r);
    // load() has stored the one-off mode along with the request; the remembered request goes back
    // to the ordinary one.
    m_last->refresh = Refresh::WhenStale;
}

void EventCalendar::start(LoadRequest request)
{
    // Cleared only when no worker is left, or a cancelled load would take itself for a wanted one.
    m_cancel = false;
    request.cancel = &m_cancel;
    m_worker = std::make_unique<std::jthread>([this, request] {
        EventsSnapshot snapshot = loadEvents(request);
        // Queued, so that deliver() runs on this object's thread; there it can join the worker,
        // which could not join itself.
        QMetaObject::invokeMethod(
            this, [this, snapshot = std::move(snapshot)]() mutable { deliver(std::move(snapshot)); },
            Qt::QueuedConnection);
    });
}

void EventCalendar::deliver(EventsSnapshot snapshot)
{
    m_worker.reset();  // it has posted its last act
    if (m_pending) {
        // What was under way was cancelled for a newer request: that one's result counts.
        LoadRequest next = std::move(*m_pending);
        m_pending.reset();
        start(std::move(next));
        return;
    }
    // The window shows no problems of its own: they go to the log once, while they last.
    for (const QString &problem : snapshot.problems)
        if (!m_snapshot.problems.contains(problem))
            qCWarning(lcEvents).noquote() << problem;
    // Replaced only after the loop above, which needs the previous problems to tell which are new.
    m_snapshot = std::move(snapshot);
    emit updated();
}

void EventCalendar::watchFiles()
{
    m_files.clear();
    if (!m_last)
        return;
    for (const EventSource &s : m_last->sources) {
        if (s.isSubscription())
            continue;
        WatchedFile f;
        f.path = s.filePath();
        f.watch = std::make_unique<platform::FileChangeWatch>(QFile::encodeName(f.path));
        f.modified = platform::fileModificationTime(f.path);
        m_files.push_back(std::move(f));
    }
}

void EventCalendar::checkFiles()
{
    bool changed = false;
    for (WatchedFile &f : m_files) {
        if (f.watch->ok()) {
            // changed() stands first so that every working watch is asked in each round, even
            // after an earlier file has changed.
            changed = f.watch->changed() || changed;
            continue;
        }
        const std::optional<QDateTime> modified = platform::fileModificationTime(f.path);
        // The fallback compares modification times; one that appears or disappears counts as a
        // change too.
        changed = changed || modified != f.modified;
        f.modified = modified;
    }
    // One reload covers all changed files, and it fetches no subscription on account of a local
    // file.
    if (changed)
        reload(Refresh::Never);
}

} // namespace quorvel::events
