/*
 * Runs a synchronisation as a chain of steps on the main thread. Start takes over the settings and
 * the active servers, NextServer starts a worker for one of them, and the worker's finished signal
 * brings ThreadDone, which takes the difference and calls NextServer again. Once there is a
 * difference or no server is left, EndRun reports and, if asked, adjusts the clock.
 * m_timeDifference carries the answer between the steps, 0 standing for none. Results are read
 * from a worker only after it has finished.
 */
#include "sync/TimeSyncEngine.h"

#include "strings/ActiveParts.h"
#include "strings/Localization.h"
#include "sync/Difference.h"
#include "sync/LogCategory.h"
#include "sync/ServerAddress.h"

#include <QDateTime>

#include <utility>

namespace quorvel::sync {

using options::TProxyOptions;
using options::TServersOptions;
using options::TSyncEngineOptions;
using options::TSyncThreadOptions;
using options::TZintOptions;

namespace {

std::optional<platform::SocksVersion> socksVersion(TProxyOptions::TSocksVersion v)
{
    // svNoSocks gives nothing, which timeQueryFor takes as a direct connection even when UseProxy
    // is set.
    switch (v) {
    case TProxyOptions::svSocks4:
        return platform::SocksVersion::Socks4;
    case TProxyOptions::svSocks4A:
        return platform::SocksVersion::Socks4A;
    case TProxyOptions::svSocks5:
        return platform::SocksVersion::Socks5;
    case TProxyOptions::svNoSocks:
        break;
    }
    return std::nullopt;
}

AdjustScope scopeOf(TSyncEngineOptions::TTimeAdjustMethod method)
{
    switch (method) {
    case TSyncEngineOptions::tamTimeOnly:
        return AdjustScope::TimeOnly;
    case TSyncEngineOptions::tamMinutesAndSecondsOnly:
        return AdjustScope::MinutesAndSecondsOnly;
    case TSyncEngineOptions::tamDateAndTime:
        break;
    }
    return AdjustScope::DateAndTime;
}

// How far the local wall clock is ahead of UTC at an instant: the date and hour that the
// adjust methods keep are local ones.
std::chrono::seconds localUtcOffset(UtcInstant at)
{
    // floor rounds down before 1970 too, where a plain cast would round towards zero: -0.5 ms
    // becomes -1, not 0. The offset is the one in force at that instant, daylight saving included.
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(at.time_since_epoch()).count();
    return std::chrono::seconds(QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc());
}

// A translation that cannot be decoded must not stop a run: the built-in text stands in.
template <typename... Args>
QString engineText(int id, const Args &...args)
{
    return strings::FormatLocalized(id, args...);
}

// The run goes on when the event log cannot be written; why is told to the sync category.
void traceLogFailure(const platform::Status<> &written)
{
    if (!written)
        qCInfo(lcSync).noquote() << written.message;
}

// An "nts://" entry counts in the SNTP list only; elsewhere it is an address that does not resolve.
TimeProtocol protocolOf(const TSyncThreadOptions &order)
{
    if (order.ExactTimeSource != TSyncEngineOptions::etsSNTPServer)
        return TimeProtocol::Time;
    return isNtsAddress(order.ServerAddress) ? TimeProtocol::Nts : TimeProtocol::Sntp;
}

} // namespace

TServersOptions *serversOf(const TSyncEngineOptions &options)
{
    switch (options.ExactTimeSource) {
    case TSyncEngineOptions::etsTimeServer:
        return options.TimeServers;
    case TSyncEngineOptions::etsLANTimeServer:
        return options.LANTimeServers;
    case TSyncEngineOptions::etsSNTPServer:
        break;
    }
    return options.SNTPServers;
}

std::optional<TimeQuery> timeQueryFor(const TSyncThreadOptions &order)
{
    TimeQuery q;
    q.address = order.ServerAddress;
    q.protocol = protocolOf(order);
    // Neither SNTP nor NTS goes through the proxy: its tunnels carry TCP, the time comes by UDP.
    if (q.protocol != TimeProtocol::Time)
        return q;
    const TProxyOptions &p = *order.ProxyOptions;
    const auto version = socksVersion(p.SocksVersion);
    if (!p.UseProxy || !version)
        return q;
    // Tested only once the proxy is in use, so a bad port in a switched-off proxy stops nothing.
    // The range also keeps the quint16 cast below from wrapping: 65536 would become 0.
    if (p.Port < 1 || p.Port > 65535)
        return std::nullopt;
    platform::SocksProxy proxy;
    proxy.version = *version;
    proxy.host = p.Host;
    proxy.port = quint16(p.Port);
    proxy.authenticate = p.SocksAuthentication == TProxyOptions::saUsernamePassword;
    if (proxy.authenticate) {
        proxy.username = p.Username;
        proxy.password = p.Password;
        proxy.passwordProblem = p.PasswordProblem();
    }
    q.proxy = std::move(proxy);
    return q;
}

// ---- worker

TTimeSyncThread::TTimeSyncThread(const TSyncThreadOptions &order, QObject *parent)
    : QThread(parent), m_options(TZintOptions::Create<TSyncThreadOptions>())
{
    m_options->CopyFrom(order);
    m_query = timeQueryFor(*m_options);
}

// run() works on the members, and Qt ends the program when a running QThread is destroyed, so this
// waits without a limit.
TTimeSyncThread::~TTimeSyncThread() { wait(); }

std::chrono::milliseconds TTimeSyncThread::longestQuery()
{
    // A resolver that does not answer takes its own time-out (5 s by default) on top.
    // NTS: a kept cookie refused (NAK) within the wait, then a new key establishment and wait.
    const auto nts = kSntpReceiveTimeout + kNtsKeyEstablishmentTimeout + kSntpReceiveTimeout;
    // NTS is the longer: 3000 + 3000 + 3000 = 9000 ms against 2500 + 2500 = 5000 ms, so the result
    // is 14000 ms.
    return std::max({nts, kTimeConnectTimeout + kTimeReadTimeout}) + std::chrono::seconds(5);
}

void TTimeSyncThread::run()
{
    if (!m_query) {
        // An order that cannot be sent ends like a server that failed, so ThreadDone traces it and
        // the run moves on to the next server.
        m_result.emplace(QueryFailure{FailureKind::BadAddress, QStringLiteral("proxy port out of range")});
        return;
    }
    m_result.emplace(queryTimeServer(*m_query));
}

double TTimeSyncThread::TimeDifference() const
{
    return m_result && m_result->ok() ? toDays((*m_result)->offset()) : 0;
}

std::optional<QueryFailure> TTimeSyncThread::Failure() const
{
    if (m_result && !m_result->ok())
        return m_result->status();
    return std::nullopt;
}

// ---- engine

TTimeSyncEngine::TTimeSyncEngine(std::unique_ptr<platform::ClockSetter> clock, QString logPath, QObject *parent)
    : QObject(parent),
      m_clock(clock ? std::move(clock) : std::make_unique<platform::SystemClockSetter>()),
      m_log(std::move(logPath)),
      m_threadOptions(TZintOptions::Create<TSyncThreadOptions>()),
      m_servers(TZintOptions::Create<TServersOptions>())
{
}

TTimeSyncEngine::~TTimeSyncEngine()
{
    OnMessage = nullptr;
    OnQuery = nullptr;
    Abort();
    DetachWorker();
    // Abort leaves m_busy set, so it still tells whether the run's AddActivePart awaits its
    // removal; EndRun will not come to do it.
    if (m_busy)
        strings::RemoveActivePart(strings::apSyncRun);
}

void TTimeSyncEngine::DetachWorker()
{
    if (!m_worker)
        return;
    disconnect(m_worker.get(), nullptr, this, nullptr);
    if (m_worker->wait(QDeadlineTimer(TTimeSyncThread::longestQuery()))) {
        m_worker.reset();
        return;
    }
    // A resolver stuck past every time-out: the worker frees itself when it ends and
    // reports to no one.
    TTimeSyncThread *w = m_worker.release();
    w->setParent(nullptr);
    connect(w, &QThread::finished, w, &QObject::deleteLater);
    // The thread may have ended between the wait and the connect, with its signal already past;
    // the deletion is then asked for here. Asking twice does no harm.
    if (w->isFinished())
        w->deleteLater();
}

void TTimeSyncEngine::SetOptions(TSyncEngineOptions *options) { m_options = options; }

void TTimeSyncEngine::Start(bool adjustWhenDone)
{
    // m_busy is already false while EndRun reports, so m_ending is what catches a Start called
    // from OnMessage there. The first such request is kept and later ones are dropped.
    if (m_ending) {
        // Begun now, the new run would lose its adjustment and apSyncRun to the old run's end.
        if (!m_queuedStart)
            m_queuedStart = adjustWhenDone;
        return;
    }
    if (m_busy || !m_options)
        return;
    if (LoggingEvents())
        traceLogFailure(m_log.reset());
    m_busy = true;
    m_hasResult = false;
    m_adjustWhenDone = adjustWhenDone;
    m_timeDifference = 0;
    m_threadOptions->ExactTimeSource = m_options->ExactTimeSource;
    m_threadOptions->ProxyOptions->CopyFrom(*m_options->ProxyOptions);
    m_servers->Clear();
    if (const TServersOptions *list = serversOf(*m_options))
        m_servers->CopyFrom(*list);
    // Backwards, because a deletion moves the later entries down: deleting index 1 of 3 puts entry
    // 2 at index 1, and a forward loop would skip it.
    for (int i = m_servers->Count() - 1; i >= 0; --i)
        if (!m_servers->Server(i)->Active)
            m_servers->Delete(i);
    m_serverIndex = 0;
    strings::AddActivePart(strings::apSyncRun);
    // With no active server this goes straight to EndRun, so RunEnded can be emitted before Start
    // returns.
    NextServer();
}

void TTimeSyncEngine::NextServer()
{
    if (m_timeDifference != 0)
        m_serverIndex = -1; // the first server that answers wins
    // With two servers, indexes 0 and 1 start queries and 2 ends the run; -1, set above or by
    // Abort, ends it at once.
    if (m_serverIndex >= 0 && m_serverIndex < m_servers->Count()) {
        m_threadOptions->ServerAddress = m_servers->Server(m_serverIndex)->Address;
        Report(engineText(kTextProcessingServer, m_threadOptions->ServerAddress));
        StartWorker();
        // If OnMessage called Abort during the report above, this turns its -1 into 0. The run
        // still ends after this query because Abort also emptied the list, and 0 < 0 fails.
        ++m_serverIndex;
        return;
    }
    EndRun();
}

void TTimeSyncEngine::StartWorker()
{
    m_worker = std::make_unique<TTimeSyncThread>(*m_threadOptions);
    // Connected before the start, so a worker that ends at once is noticed too. Being queued,
    // ThreadDone runs from the event loop in the engine's thread.
    connect(m_worker.get(), &QThread::finished, this, &TTimeSyncEngine::ThreadDone, Qt::QueuedConnection);
    m_worker->start(QThread::HighestPriority);
}

void TTimeSyncEngine::EndRun()
{
    m_ending = true;
    m_busy = false;
    // AdjustTime refuses without this flag, so it is set before that call. After a successful
    // adjustment it is false again when RunEnded is emitted, while m_timeDifference keeps its
    // value.
    m_hasResult = m_timeDifference != 0;
    if (m_hasResult) {
        const DifferenceArguments a = differenceArguments(m_timeDifference);
        Report(engineText(kTextTimeDifference, a.seconds, a.milliseconds));
    } else {
        Report(engineText(kTextNoAtomicTime));
    }
    if (m_adjustWhenDone) {
        AdjustTime();
        m_adjustWhenDone = false;
    }
    strings::RemoveActivePart(strings::apSyncRun);
    // Cleared before the signal, so a slot of RunEnded can call Start directly. If that run is
    // still busy, the queued start below is ignored.
    m_ending = false;
    emit RunEnded();
    // The request is emptied before Start runs, since a run without servers comes back here within
    // that call and would otherwise find the same request again.
    if (const std::optional<bool> queued = std::exchange(m_queuedStart, std::nullopt))
        Start(*queued);
}

void TTimeSyncEngine::ThreadDone()
{
    auto *done = qobject_cast<TTimeSyncThread *>(sender());
    if (!done || done != m_worker.get())
        return;
    // Moved out because NextServer puts the next worker into m_worker. The local owner keeps this
    // one alive to the end of the slot, and the report given to OnQuery refers to its result.
    const std::unique_ptr<TTimeSyncThread> worker = std::move(m_worker);
    worker->wait(); // finished() was emitted from the thread as its last act
    m_timeDifference = worker->TimeDifference();
    if (const auto failure = worker->Failure())
        traceQueryFailure(worker->Options().ServerAddress, *failure);
    else if (worker->Result() && (*worker->Result())->authenticated && LoggingEvents())
        traceLogFailure(m_log.append(engineText(kTextAuthenticated, worker->Options().ServerAddress)));
    if (OnQuery && worker->Result())
        OnQuery(QueryReport{worker->Options().ServerAddress, protocolOf(worker->Options()), *worker->Result()});
    NextServer();
}

void TTimeSyncEngine::traceQueryFailure(const QString &server, const QueryFailure &failure)
{
    qCInfo(lcSync).noquote() << QStringLiteral("server %1: %2").arg(server, failure.message);
    if (failure.code == FailureKind::KissOfDeath && LoggingEvents())
        traceLogFailure(m_log.append(engineText(kTextKissOfDeath, server, failure.kissCode)));
}

void TTimeSyncEngine::Abort()
{
    if (!m_busy)
        return;
    // The worker is not interrupted and m_busy stays true; the run ends when ThreadDone next calls
    // NextServer.
    m_serverIndex = -1;
    m_servers->Clear();
}

bool TTimeSyncEngine::AdjustTime()
{
    if (!m_hasResult || m_timeDifference == 0 || !m_options)
        return false;
    // The difference is relative, so it is applied to the clock as it reads now: 2 s found a
    // minute ago still means 2 s ahead of the present reading.
    const UtcInstant now = platform::utcNow();
    const UtcInstant target =
        adjustTarget(now, localUtcOffset(now), fromDays(m_timeDifference), scopeOf(m_options->TimeAdjustMethod));
    const platform::ClockSetResult set = m_clock->setUtc(target);
    if (!set.ok()) {
        Report(set.code == platform::ClockSetError::AutomaticSyncOn ? engineText(kTextAutomaticSyncOn)
                                                                     : engineText(kTextClockRefused, set.message));
        return false;
    }
    Report(engineText(kTextClockAdjusted));
    // The difference counts once: a second call would move a clock that was 2 s slow to 2 s fast.
    m_hasResult = false;
    return true;
}

// m_options turns null when the settings object is deleted, which counts as logging switched off.
bool TTimeSyncEngine::LoggingEvents() const { return m_options && m_options->LogEvents; }

void TTimeSyncEngine::Report(const QString &text)
{
    if (LoggingEvents())
        traceLogFailure(m_log.append(text));
    if (OnMessage)
        OnMessage(text);
}

} // namespace quorvel::sync
