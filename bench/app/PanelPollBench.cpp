// What a panel poll costs while Quorvel runs: `quorvel-panel genmon` and `quorvelctl genmon`
// printing the picture the program prepared, beside `date +%H:%M`, paired in rounds, with
// the ratios; then the program's own added processor time per minute for the panel picture
// (with a poll each second, less the same span before any poll), beside what quorvel-tray
// spends painting the same layout in the span before (while a panel polls, its floating
// clock is hidden and paints nothing). On a private desktop (Xvfb, openbox, tint2).
// Goals: a poll at most 1.5 times `date`; the program's added work at most the tray's.
// Usage: bench_panel [ROUNDS, default 41] [SECONDS per span, default 30]
#include "bench/cli/Children.h"
#include "options/SettingsKeys.h"
#include "options/TrayClockOptions.h"
#include "bench/app/BenchDesktop.h"
#include "tests/tray/TrayFixture.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

using namespace quorvel;
using bench::stop;
using namespace quorvel::options;

// A clock with seconds: the program draws each second.
void storeLayout() { bench::storeSolidClockLayout(QStringLiteral("HH:mm:ss"), QColor(30, 90, 200)); }

struct Span {
    double programMs = 0;
    double trayMs = 0;
};

// Processor time of the program and of quorvel-tray over seconds, per minute.
Span spanOf(qint64 program, qint64 tray, int seconds)
{
    const auto p0 = test::usageOf(program), t0 = test::usageOf(tray);
    QTest::qWait(seconds * 1000);
    const auto p1 = test::usageOf(program), t1 = test::usageOf(tray);
    if (!p0 || !p1 || !t0 || !t1) {
        std::fprintf(stderr, "%s ended during the measurement\n", !p0 || !p1 ? "quorvel" : "quorvel-tray");
        std::exit(1);
    }
    const double perMinute = 60.0 / seconds;
    return {(p1->cpuMs - p0->cpuMs) * perMinute, (t1->cpuMs - t0->cpuMs) * perMinute};
}

int run(int rounds, int seconds)
{
    // A user's runtime folder (/run/user/UID) is in memory; one on a disk's file system
    // would add the journal's work to each picture.
    qputenv("TMPDIR", "/dev/shm");
    test::TrayHost host;  // its own registry and runtime folder
    storeLayout();
    if (!host.startTray()) {
        std::fprintf(stderr, "quorvel-tray did not start: %s\n", qPrintable(host.trayOutput()));
        return 1;
    }
    for (const QString &entry : host.environmentEntries())
        qputenv(entry.section(QLatin1Char('='), 0, 0).toLocal8Bit(), entry.section(QLatin1Char('='), 1).toLocal8Bit());
    const std::string bin = test::binDir().toStdString();
    QProcess program;
    program.setProcessEnvironment(host.environment());
    program.start(test::binDir() + QStringLiteral("/quorvel"), {});
    if (!program.waitForStarted())
        return 1;
    QTest::qWait(3000);  // past its start
    const Span idle = spanOf(program.processId(), host.trayPid(), seconds);

    // The first poll asks for the height; the program draws it within a second.
    const bench::Program poll{"quorvel-panel genmon, a poll", {bin + "/quorvel-panel", "genmon", "--height", "30"}};
    bench::runOnce(poll);
    const QString state = QString::fromStdString(std::getenv("XDG_RUNTIME_DIR")) + QStringLiteral("/quorvel/panel-30.state");
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(state); }, 10000)) {
        std::fprintf(stderr, "the program prepared no picture (%s)\n", qPrintable(state));
        return 1;
    }
    std::atomic<bool> polling{true};
    std::thread poller([&] {
        while (polling) {
            bench::runOnce(poll);
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });
    const Span polled = spanOf(program.processId(), host.trayPid(), seconds);
    polling = false;
    poller.join();

    const std::vector<bench::Program> programs = {
        poll,
        {"quorvelctl genmon, a poll", {bin + "/quorvelctl", "genmon", "--height", "30"}},
        {"date +%H:%M", {"/usr/bin/date", "+%H:%M"}},
    };
    const std::vector<bench::Cost> m = bench::pairedMedians(programs, rounds);
    std::printf("while Quorvel runs, medians of %d paired rounds:\n", rounds);
    for (size_t i = 0; i < programs.size(); ++i)
        std::printf("  %-30s %7.3f ms CPU %7ld KB peak\n", programs[i].label, m[i].cpuMs, m[i].maxRssKb);
    std::printf("  quorvel-panel / date   CPU %.2f (goal <= 1.5)\n", m[0].cpuMs / m[2].cpuMs);
    std::printf("  quorvelctl genmon / date   CPU %.2f\n", m[1].cpuMs / m[2].cpuMs);
    std::printf("over %d s each (ms CPU per minute): program before any poll %.2f, with a poll each second %.2f,"
                " added %.2f | quorvel-tray painting the layout before %.2f, hidden while polled %.2f"
                " | added / tray %.2f (goal <= 1)\n",
                seconds, idle.programMs, polled.programMs, polled.programMs - idle.programMs, idle.trayMs, polled.trayMs,
                (polled.programMs - idle.programMs) / idle.trayMs);
    stop(program);
    return 0;
}

} // namespace

int main(int argc, char **argv) { return quorvel::bench::runOnDesktop(argc, argv, 41, 30, run); }
