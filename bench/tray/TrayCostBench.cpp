// What the taskbar clock costs: quorvel-tray with the hook library painting a two-clock
// layout, with seconds and without, side by side with a minimal Qt label that shows the
// time once a second, on a private desktop (Xvfb, openbox, tint2). Both run at once for the
// same window of time; processor time per minute (all threads, from /proc/PID/task/*/schedstat) and resident
// memory are printed per round with their ratios.
// Goals: with seconds at most the label's processor time and at most 40 MB resident; without
// seconds at most a tenth of the label's processor time.
// Usage: bench_tray [SECONDS per round, default 60] [ROUNDS, default 1] [SHOT.png: the desktop
// at the end of the first round, with seconds]
#include "options/SettingsKeys.h"
#include "options/TrayClockOptions.h"
#include "tests/support/desktop/DesktopSession.h"
#include "tests/tray/TrayFixture.h"
#include "trayclock/hooklib/HookMessages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

namespace {

using namespace quorvel;
using namespace quorvel::options;

std::unique_ptr<test::DesktopSession> g_session;


void whiteText(TClockLayoutOptions &clock)
{
    clock.Text->CustomizeTextColor = true;
    clock.Text->Font->TextColor = qint32(0xFFFFFFFF);
}

// The layout of the benchmark: two clocks, one in another zone, on a gradient.
void storeLayout(bool seconds)
{
    auto schema = TZintOptions::CreateAt<TTrayClockLayoutSchema>(platform::HKEY_CURRENT_USER,
                                                                SettingsKey(QStringLiteral("TrayClock\\LayoutSchema")));
    auto &layout = *schema->CurrentAs<TTrayClockLayoutOptions>();
    layout.ClocksMode = TTrayClockLayoutOptions::cmMultipleClock;
    layout.Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsGradientFill;
    layout.Background->GradientColor1 = qint32(0xFF1E3C78);
    layout.Background->GradientColor2 = qint32(0xFF5A8CC8);
    layout.DefaultClock->FormatString = seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
    whiteText(*layout.DefaultClock);
    auto second = TZintOptions::Create<TClockLayoutOptions>();
    second->FormatString = seconds ? QStringLiteral("ddd HH:mm:ss") : QStringLiteral("ddd HH:mm");
    second->EnableTimeZone = true;
    second->TimeZoneName = QStringLiteral("Tokyo Standard Time");
    whiteText(*second);
    layout.Clocks->Add(std::move(second));
    schema->MarkUnsaved();
    if (const auto saved = schema->Save(); !saved.ok())
        std::fprintf(stderr, "cannot store the layout: %s\n", qPrintable(saved.message));
}

// Each thread's processor time per minute over the round, so that an extra can be placed.
QString threadFigures(const test::ProcessUsage &before, const test::ProcessUsage &after, double perMinute)
{
    QStringList parts;
    for (auto it = after.threadMs.cbegin(); it != after.threadMs.cend(); ++it)
        parts << QStringLiteral("%1 %2").arg(it.key()).arg((it.value() - before.threadMs.value(it.key())) * perMinute, 0, 'f', 1);
    return parts.join(QStringLiteral(", "));
}

// Both processes' usage, or nullopt with a message naming the one that ended: its figures
// would be zeros, and the round's ratios nonsense.
std::optional<std::pair<test::ProcessUsage, test::ProcessUsage>> usageOfBoth(const test::TrayFixture &tray, const QProcess &label)
{
    const std::optional<test::ProcessUsage> t = test::usageOf(tray.trayPid()), l = test::usageOf(label.processId());
    if (!t || !tray.trayRunning())
        std::fprintf(stderr, "quorvel-tray (pid %lld) ended during the round\n", tray.trayPid());
    if (!l || label.state() != QProcess::Running)
        std::fprintf(stderr, "the label (pid %lld) ended during the round\n", label.processId());
    if (!t || !l || !tray.trayRunning() || label.state() != QProcess::Running)
        return std::nullopt;
    return std::pair{*t, *l};
}

// One round's figures; false when a process did not start or ended before the round did.
bool round(bool seconds, int secs, int index, const QString &shot)
{
    test::TrayFixture tray;  // its own registry and runtime folder
    storeLayout(seconds);
    if (!tray.startTray() || tray.install() != trayclock::HookResult::Done || !tray.waitFor(trayclock::hooklib::UM_POSITIONCHANGED)) {
        std::fprintf(stderr, "quorvel-tray with the hook did not start: %s\n", qPrintable(tray.trayOutput()));
        return false;
    }
    QProcess label;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &entry : g_session->environment())
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    label.setProcessEnvironment(env);
    label.start(QStringLiteral(QUORVEL_BENCH_BIN_DIR "/bench_tray_label"), {});
    if (!label.waitForStarted(5000)) {
        std::fprintf(stderr, "the label did not start\n");
        return false;
    }
    QTest::qWait(3000);  // both past their start
    const auto start = usageOfBoth(tray, label);
    if (!start)
        return false;
    QTest::qWait(secs * 1000);
    const auto end = usageOfBoth(tray, label);
    if (!end)
        return false;
    const auto &[tray0, label0] = *start;
    const auto &[tray1, label1] = *end;
    const double perMinute = 60.0 / secs;
    const double trayCpu = (tray1.cpuMs - tray0.cpuMs) * perMinute, labelCpu = (label1.cpuMs - label0.cpuMs) * perMinute;
    std::printf("%-16s round %d: quorvel-tray %7.1f ms/min %6.1f MB | label %7.1f ms/min %6.1f MB | cpu ratio %5.3f"
                " (goal <= %s) rss ratio %5.2f\n",
                seconds ? "with seconds" : "without seconds", index, trayCpu, tray1.rssMb, labelCpu, label1.rssMb,
                labelCpu > 0 ? trayCpu / labelCpu : 0.0, seconds ? "1, and 40 MB" : "0.1", label1.rssMb > 0 ? tray1.rssMb / label1.rssMb : 0.0);
    std::printf("  threads, ms/min: quorvel-tray: %s | label: %s\n", qPrintable(threadFigures(tray0, tray1, perMinute)),
                qPrintable(threadFigures(label0, label1, perMinute)));
    std::fflush(stdout);
    if (!shot.isEmpty() && !g_session->screenshot(shot))
        std::fprintf(stderr, "no screenshot at %s\n", qPrintable(shot));
    label.terminate();
    label.waitForFinished(5000);
    return true;
}

} // namespace

quorvel::test::DesktopSession &quorvel::test::desktop() { return *g_session; }

int main(int argc, char **argv)
{
    // This process shows nothing; its children get the private desktop's display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int secs = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 1;
    g_session = std::make_unique<test::DesktopSession>();
    if (!g_session->ok()) {
        std::fprintf(stderr, "no desktop: %s\n", qPrintable(g_session->error()));
        return 1;
    }
    std::printf("%d s per round, %d round(s), processor time scaled to a minute\n", secs, rounds);
    bool measured = true;
    for (int r = 1; r <= rounds && measured; ++r)
        for (const bool seconds : {true, false})
            measured = measured && round(seconds, secs, r, r == 1 && seconds && argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    g_session.reset();
    return measured ? 0 : 1;
}
