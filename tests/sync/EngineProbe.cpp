// Runs the engine in a process of its own, for what only a child can show:
//   adjust METHOD OFFSET_MS  one run with adjustment against an in-process SNTP peer that is
//                            OFFSET_MS ahead, through the real clock-setting path; prints
//                            "before NS", each event text, "after NS". Never as root, since
//                            it would move the clock: tests run it unprivileged with the
//                            clock recorder preloaded.
//   exit ADDRESS             starts a run against ADDRESS and ends the program 300 ms later,
//                            mid-query; prints "exited" once the engine is gone.
#include "strings/Localization.h"
#include "sync/TimeSyncEngine.h"
#include "tests/support/peers/HostilePeer.h"
#include "tests/sync/EngineSupport.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <unistd.h>
using namespace quorvel::core;

using namespace quorvel;
using namespace quorvel::strings;
using options::TSyncEngineOptions;

namespace {

void print(const QString &line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

long long nowNanos() { return platform::utcNow().time_since_epoch().count(); }

int usage()
{
    std::fprintf(stderr, "usage: quorvel_syncprobe adjust METHOD OFFSET_MS (never as root) | exit ADDRESS\n");
    return 2;
}

int adjust(int method, long long offsetMs)
{
    test::HostileSntpPeer peer(test::HostileSntpPeer::Behaviour::Good, std::chrono::milliseconds(offsetMs));
    if (!peer.ok())
        return 4;
    auto o = test::engineOptions(TSyncEngineOptions::etsSNTPServer, {{true, peer.address()}});
    o->TimeAdjustMethod = TSyncEngineOptions::TTimeAdjustMethod(method);
    sync::TTimeSyncEngine engine(std::make_unique<platform::SystemClockSetter>(false));
    engine.SetOptions(o.get());
    QString last;
    engine.OnMessage = [&](const QString &text) { print(last = text); };
    print(QStringLiteral("before %1").arg(nowNanos()));
    engine.Start(true);
    if (!test::waitForRunEnd(engine))
        return 5;
    print(QStringLiteral("after %1").arg(nowNanos()));
    return last == GetLocalizedString(sync::kTextClockAdjusted) ? 0 : 1;
}

int exitMidQuery(const QString &address)
{
    {
        auto o = test::engineOptions(TSyncEngineOptions::etsSNTPServer, {{true, address}, {true, address}});
        sync::TTimeSyncEngine engine;
        engine.SetOptions(o.get());
        engine.OnMessage = print;
        engine.Start(false);
        QTimer::singleShot(300, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }
    print(QStringLiteral("exited"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    InitDefaultStrings();
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == "adjust" && ::geteuid() != 0)
        return adjust(args[1].toInt(), args[2].toLongLong());
    if (args.size() == 2 && args[0] == "exit")
        return exitMidQuery(args[1]);
    return usage();
}
