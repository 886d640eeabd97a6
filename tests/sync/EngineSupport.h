// Shared by the engine tests and the engine probe: settings for a run and waiting for its end.
#pragma once

#include "options/SyncOptions.h"
#include "sync/TimeSyncEngine.h"

#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <utility>
#include <vector>

namespace quorvel::test {

using options::TSyncEngineOptions;

// Records what the engine asks of the clock and answers as told.
class RecordingClock final : public platform::ClockSetter {
public:
    platform::ClockSetResult setUtc(core::UtcInstant target) override
    {
        requests.push_back(target);
        return answer;
    }
    std::vector<core::UtcInstant> requests;
    platform::ClockSetResult answer;
};

struct ServerEntry {
    bool active = true;
    QString address;
};

// Settings whose list for source holds servers; the other lists stay empty.
inline std::unique_ptr<TSyncEngineOptions> engineOptions(TSyncEngineOptions::TExactTimeSource source,
                                                         const std::vector<ServerEntry> &servers,
                                                         bool logEvents = false)
{
    auto o = options::TZintOptions::Create<TSyncEngineOptions>();
    o->ExactTimeSource = source;
    o->LogEvents = logEvents;
    options::TServersOptions *list = source == TSyncEngineOptions::etsSNTPServer ? o->SNTPServers
        : source == TSyncEngineOptions::etsTimeServer                           ? o->TimeServers
                                                                                 : o->LANTimeServers;
    for (const ServerEntry &s : servers) {
        auto server = options::TZintOptions::Create<options::TServerOptions>();
        server->Active = s.active;
        server->Address = s.address;
        list->Add(std::move(server));
    }
    return o;
}

// Runs the event loop until the engine's run has ended (bounded); true when it has.
inline bool waitForRunEnd(sync::TTimeSyncEngine &engine, int timeoutMs = 20000)
{
    if (!engine.Busy())
        return true;
    QEventLoop loop;
    QObject::connect(&engine, &sync::TTimeSyncEngine::RunEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return !engine.Busy();
}

} // namespace quorvel::test
