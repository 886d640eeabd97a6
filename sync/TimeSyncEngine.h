// The synchronisation engine: asks the servers of the chosen list one after the other on a
// worker thread until one answers, reports the difference, and sets the clock when asked.
// Every engine operation runs on the main thread; the worker touches only its own copy.
#pragma once

#include "options/SyncOptions.h"
#include "platform/time/SystemClock.h"
#include "sync/EventLog.h"
#include "sync/TimeQuery.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel::sync {

// Text ids of the engine's reports.
enum EngineText : int {
    kTextProcessingServer = 301, // "Processing server %s"
    kTextTimeDifference = 302,   // "Time Difference = %s.%s s"
    kTextNoAtomicTime = 303,     // "Failed to get atomic time"
    kTextClockAdjusted = 304,    // "Local time was successfully adjusted"
    kTextClockRefused = 305,     // "Local time could not be adjusted: %s"
    kTextKissOfDeath = 306,      // "Server %s sent the kiss-of-death code %s" (log only)
    kTextAutomaticSyncOn = 307,  // "Automatic time synchronisation is on, so the clock is left to it; ..."
    kTextAuthenticated = 308,    // "Server %s answered with authenticated time (NTS)" (log only)
};

// The server list of the settings' time source.
options::TServersOptions *serversOf(const options::TSyncEngineOptions &options);

// What the worker asks: the work order turned into a query. Nothing when the order cannot
// be sent (a proxy port outside 1..65535); a proxy is used for the Time protocol only.
std::optional<TimeQuery> timeQueryFor(const options::TSyncThreadOptions &order);

// One server query on a thread of its own. Its copy of the work order is made on the main
// thread in the constructor; run() touches nothing else.
class TTimeSyncThread : public QThread {
    Q_OBJECT
public:
    explicit TTimeSyncThread(const options::TSyncThreadOptions &order, QObject *parent = nullptr);
    ~TTimeSyncThread() override;

    const options::TSyncThreadOptions &Options() const { return *m_options; }
    // The server's answer or why there is none; nothing before run(). Read after finished().
    const std::optional<QueryResult> &Result() const { return m_result; }
    // Server time minus our clock in days; 0 until a valid answer arrived.
    double TimeDifference() const;
    // Why there is no difference, when there is none.
    std::optional<QueryFailure> Failure() const;

    // The longest a query can take: its protocol's time-outs and name resolution.
    static std::chrono::milliseconds longestQuery();

protected:
    void run() override;

private:
    std::unique_ptr<options::TSyncThreadOptions> m_options;
    std::optional<TimeQuery> m_query;
    std::optional<QueryResult> m_result;
};

// What one server asked in a run brought: its sample, or why it was not believed.
struct QueryReport {
    QString server;
    TimeProtocol protocol;
    const QueryResult &result;
};

class TTimeSyncEngine : public QObject {
    Q_OBJECT
public:
    // clock sets the system clock (the machine's unless a test gives another); logPath is
    // where "events.log" goes.
    explicit TTimeSyncEngine(std::unique_ptr<platform::ClockSetter> clock = nullptr,
                             QString logPath = EventLog::defaultPath(), QObject *parent = nullptr);
    // Aborts a run, detaches the worker's notification and waits for the worker within its
    // time-outs, so that it never reports to an engine that is gone.
    ~TTimeSyncEngine() override;

    // The settings; not owned. They may be freed before the engine: it then does nothing.
    void SetOptions(options::TSyncEngineOptions *options);
    // Begins a run unless one is in progress or there are no settings. Asked from a report
    // of a run's end (its difference or failure line), the start waits until that run has
    // ended (its clock adjustment, apSyncRun and RunEnded), then begins.
    void Start(bool adjustWhenDone);
    // Ends the run after the current query; a difference that query brings is still taken.
    void Abort();
    // Sets the clock from the held difference by the settings' adjust method. A refusal is
    // reported with its reason (automatic synchronisation with the way to turn it off) and
    // keeps the difference for another try.
    bool AdjustTime();

    bool Busy() const { return m_busy; }
    bool HasResult() const { return m_hasResult; }
    double TimeDifference() const { return m_timeDifference; }

    // Receives each event text after it was logged; may be empty.
    std::function<void(const QString &)> OnMessage;
    // Receives each server's outcome when its query ends, before the next event; may be empty.
    std::function<void(const QueryReport &)> OnQuery;

signals:
    // The run has ended and its last report is written (Busy is false again).
    void RunEnded();

private slots:
    void ThreadDone();

private:
    void NextServer();
    void EndRun();
    void Report(const QString &text);
    // Why a server gave no answer, to "quorvel.sync"; a kiss-of-death also to the event log.
    void traceQueryFailure(const QString &server, const QueryFailure &failure);
    bool LoggingEvents() const;
    void StartWorker();
    void DetachWorker();

    std::unique_ptr<platform::ClockSetter> m_clock;
    EventLog m_log;
    QPointer<options::TSyncEngineOptions> m_options;
    std::unique_ptr<options::TSyncThreadOptions> m_threadOptions;
    std::unique_ptr<options::TServersOptions> m_servers;
    std::unique_ptr<TTimeSyncThread> m_worker;
    int m_serverIndex = -1;
    bool m_busy = false;
    bool m_hasResult = false;
    bool m_adjustWhenDone = false;
    bool m_ending = false;                 // EndRun is reporting and finishing the run
    std::optional<bool> m_queuedStart;     // a Start asked meanwhile: its adjustWhenDone
    double m_timeDifference = 0;
};

} // namespace quorvel::sync
