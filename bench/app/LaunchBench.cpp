// What the program costs a user: from launch to the first custom clock painted on screen by
// quorvel (with quorvel-tray and the hook library already running), beside a minimal Qt 6
// window's launch to its first paint, paired in rounds on a private desktop (Xvfb, openbox,
// tint2); then quorvel's processor time per minute while idle, beside the minimal window's
// for the same span. The screen is read in this process (a grab of the X root every few
// milliseconds), so the figures include the X server's work, as a user's eye would.
// Goals: launch at most 2 times the minimal window's; idle at most 20 ms per minute.
// Usage: bench_app [ROUNDS, default 10] [IDLE SECONDS, default 60]
#include "options/SettingsKeys.h"
#include "options/TrayClockOptions.h"
#include "platform/desktop/SystemAppearance.h"
#include "bench/app/BenchDesktop.h"
#include "tests/tray/TrayFixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using namespace quorvel;
using bench::stop;
using namespace quorvel::options;

const QColor kLayoutColour(30, 90, 200);
const QColor kMinimalColour(0xC0, 0x20, 0x80);
const QRect kMinimalPlace(100, 100, 200, 100);
constexpr int kTimeoutMs = 20000;

void storeLayout() { bench::storeSolidClockLayout(QStringLiteral("HH:mm:ss"), kLayoutColour); }

bool shows(const QRect &area, const QColor &colour)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .toImage();
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            if (shot.pixelColor(x, y) == colour)
                return true;
    return false;
}

// Milliseconds from the start of the program until the colour shows in the area; -1 when it
// never does.
double launchToPaint(QProcess &process, const QString &program, const QStringList &args, const QRect &area,
                     const QColor &colour)
{
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    while (clock.elapsed() < kTimeoutMs) {
        if (shows(area, colour))
            return double(clock.nsecsElapsed()) / 1e6;
        QTest::qWait(2);
    }
    return -1;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int run(int rounds, int idleSecs)
{
    test::TrayHost host;  // its own registry and runtime folder
    storeLayout();
    if (!host.startTray()) {
        std::fprintf(stderr, "quorvel-tray did not start: %s\n", qPrintable(host.trayOutput()));
        return 1;
    }
    // The custom clock grows leftwards from the plain one's corner at the panel's bottom right.
    const QRect plain = host.clockGeometry();
    const QRect clockArea = plain.adjusted(-300, -40, 0, 0);
    const QString minimal = QStringLiteral(QUORVEL_BENCH_BIN_DIR "/bench_app_minimal");
    const QString quorvel = test::binDir() + QStringLiteral("/quorvel");
    std::vector<double> quorvelMs, minimalMs;
    std::printf("launch to first paint, %d paired rounds (ms)\n", rounds);
    for (int r = 1; r <= rounds; ++r) {
        QProcess peer, program;
        peer.setProcessEnvironment(host.environment());
        program.setProcessEnvironment(host.environment());
        const double m = launchToPaint(peer, minimal, {}, kMinimalPlace, kMinimalColour);
        stop(peer);
        const double q = launchToPaint(program, quorvel, {}, clockArea, kLayoutColour);
        stop(program);  // SIGTERM: the program unhooks and the plain clock returns
        if (m < 0 || q < 0) {
            std::fprintf(stderr, "round %d: no first paint (minimal %.0f, quorvel %.0f)\n", r, m, q);
            return 1;
        }
        (void)QTest::qWaitFor([&] { return !shows(clockArea, kLayoutColour); }, 5000);
        minimalMs.push_back(m);
        quorvelMs.push_back(q);
        std::printf("round %2d: quorvel %7.1f | minimal Qt window %7.1f | ratio %5.2f\n", r, q, m, q / m);
        std::fflush(stdout);
    }
    const double qm = median(quorvelMs), mm = median(minimalMs);
    std::printf("median:   quorvel %7.1f | minimal Qt window %7.1f | ratio %5.2f (goal <= 2)\n", qm, mm, qm / mm);

    QProcess peer, program;
    peer.setProcessEnvironment(host.environment());
    program.setProcessEnvironment(host.environment());
    peer.start(minimal, {});
    program.start(quorvel, {});
    if (!peer.waitForStarted() || !program.waitForStarted())
        return 1;
    QTest::qWait(3000);  // both past their start
    // quorvel itself has no timer left once started (the interval timer and the dial-up watcher
    // are off by default), so its figure is near zero; the clock's per-second work runs in
    // quorvel-tray, in the hook library it loaded: shown beside it.
    const qint64 trayPid = host.trayPid();
    const auto q0 = test::usageOf(program.processId()), m0 = test::usageOf(peer.processId());
    const auto t0 = test::usageOf(trayPid);
    QTest::qWait(idleSecs * 1000);
    const auto q1 = test::usageOf(program.processId()), m1 = test::usageOf(peer.processId());
    const auto t1 = test::usageOf(trayPid);
    // A process that ended has no figures: say which, rather than print zeros as a result.
    bool ended = false;
    for (const auto &[name, before, after] : {std::tuple{"quorvel", &q0, &q1}, std::tuple{"the minimal Qt window", &m0, &m1},
                                              std::tuple{"quorvel-tray", &t0, &t1}})
        if (!*before || !*after) {
            std::fprintf(stderr, "%s ended during the idle measurement\n", name);
            ended = true;
        }
    if (ended)
        return 1;
    const double perMinute = 60.0 / idleSecs;
    const double qCpu = (q1->cpuMs - q0->cpuMs) * perMinute, mCpu = (m1->cpuMs - m0->cpuMs) * perMinute;
    const double tCpu = (t1->cpuMs - t0->cpuMs) * perMinute;
    std::printf("idle over %d s: quorvel %6.2f ms/min %5.1f MB | minimal Qt window %6.2f ms/min %5.1f MB"
                " | cpu ratio %5.2f (goal: quorvel <= 20 ms/min) | quorvel-tray with the hook %6.2f ms/min\n",
                idleSecs, qCpu, q1->rssMb, mCpu, m1->rssMb, mCpu > 0 ? qCpu / mCpu : 0.0, tCpu);
    stop(program);
    stop(peer);
    return 0;
}

} // namespace

int main(int argc, char **argv) { return quorvel::bench::runOnDesktop(argc, argv, 10, 60, run); }
