// quorvel as a user runs it, with the real quorvel-tray and hook library on a private desktop
// (Xvfb, openbox, tint2): its launch paints the stored layout, Exit and SIGKILL both bring the
// plain clock back, an imported colour shows at once, a missing taskbar is started, and the
// session bus reaches the running program.
#include "options/SettingsKeys.h"
#include "options/TrayClockOptions.h"
#include "platform/desktop/SystemAppearance.h"
#include "tests/app/ProgramRunner.h"
#include "tests/support/desktop/DesktopSession.h"
#include "tests/support/peers/TimeService.h"
#include "tests/trayclock/TaskbarPeer.h"
#include "trayclock/HookManager.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace quorvel::test {
namespace {

using namespace options;

const QColor kLayoutColour(30, 90, 200);
const QColor kImportedColour(20, 160, 40);

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest()
    {
        auto &clock = *layout->CurrentAs<TTrayClockLayoutOptions>()->DefaultClock;
        clock.FormatString = QStringLiteral("HH:mm:ss");
        clock.Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsSolidColorFill;
        clock.Background->SolidColor = platform::colorValue(kLayoutColour);
        layout->MarkUnsaved();
        EXPECT_TRUE(layout->Save().ok());
    }
    // quorvel-tray with its plain clock, remembered to compare with later: once its place has
    // held for a second, since the panel may still move it (its tray icon docking beside it
    // comes late on a loaded machine).
    void startPlainTray()
    {
        ASSERT_TRUE(host.startTray()) << host.trayOutput().toStdString();
        QDeadlineTimer held(1000);
        plainPlace = host.clockGeometry();
        QTest::qWaitFor([&] {
            const QRect now = host.clockGeometry();
            if (now != plainPlace) {
                plainPlace = now;
                held.setRemainingTime(1000);
            }
            return held.hasExpired();
        }, ProgramRunner::kStartMs);
        plainColour = host.clockColour();
        ASSERT_NE(plainColour, kLayoutColour);
    }
    bool showsColour(const QColor &colour, int timeoutMs)
    {
        return QTest::qWaitFor([&] { return host.clockColour() == colour; }, timeoutMs);
    }
    // What was last seen, when it is not the plain clock: a failure says which part differs.
    testing::AssertionResult showsPlainClock(int timeoutMs = ProgramRunner::kStartMs)
    {
        QRect place;
        QColor colour;
        if (QTest::qWaitFor([&] {
                place = host.clockGeometry();
                colour = host.clockColour();
                return place == plainPlace && colour == plainColour;
            }, timeoutMs))
            return testing::AssertionSuccess();
        const auto seen = [](const QColor &c, const QRect &r) {
            return QStringLiteral("%1 at %2,%3 %4x%5").arg(c.name()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        return testing::AssertionFailure() << "the clock shows " << seen(colour, place).toStdString()
                                           << ", the plain clock was " << seen(plainColour, plainPlace).toStdString();
    }

    TrayHost host;
    ProgramRunner program{host};
    std::unique_ptr<TTrayClockLayoutSchema> layout = TZintOptions::CreateAt<TTrayClockLayoutSchema>(
        platform::HKEY_CURRENT_USER, SettingsKey(QStringLiteral("TrayClock\\LayoutSchema")));
    QRect plainPlace;
    QColor plainColour;
};

TEST_F(ProgramTest, TheLaunchPaintsTheStoredLayoutAndExitBringsThePlainClockBack)
{
    startPlainTray();
    QProcess &quorvel = program.start();
    ASSERT_TRUE(showsColour(kLayoutColour, ProgramRunner::kStartMs)) << program.output(quorvel).toStdString();
    EXPECT_TRUE(host.showsStoredLayout());
    const ProcessResult exited = program.quorvelctl({QStringLiteral("action"), QStringLiteral("EXIT")});
    EXPECT_EQ(exited.exitCode, 0) << exited.err.toStdString();
    ASSERT_TRUE(quorvel.waitForFinished(10000));
    EXPECT_EQ(quorvel.exitCode(), 0) << program.output(quorvel).toStdString();
    EXPECT_TRUE(showsPlainClock());
    EXPECT_TRUE(host.trayRunning()) << host.trayOutput().toStdString();
}

TEST_F(ProgramTest, AnImportedBackgroundColourShowsWithinASecond)
{
    startPlainTray();
    program.start();
    ASSERT_TRUE(showsColour(kLayoutColour, ProgramRunner::kStartMs));
    // The stored layout as a script would have it, with the colour changed in the text.
    const ProcessResult exported = program.quorvelctl({QStringLiteral("reg"), QStringLiteral("export")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const auto dword = [](const QColor &c) {
        return QStringLiteral("dword:%1").arg(quint32(platform::colorValue(c)), 8, 16, QLatin1Char('0'));
    };
    ASSERT_TRUE(exported.out.contains(dword(kLayoutColour))) << exported.out.toStdString();
    QTemporaryDir dir;
    const QString reg = dir.filePath(QStringLiteral("colour.reg"));
    QFile file(reg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString(exported.out).replace(dword(kLayoutColour), dword(kImportedColour)).toUtf8());
    file.close();
    const ProcessResult imported = program.quorvelctl({QStringLiteral("reg"), QStringLiteral("import"), reg});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_TRUE(showsColour(kImportedColour, 1000));
}

TEST_F(ProgramTest, AKilledProgramLeavesThePlainClockAndBlocksNoNextStart)
{
    startPlainTray();
    QProcess &killed = program.start();
    ASSERT_TRUE(showsColour(kLayoutColour, ProgramRunner::kStartMs));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(3000));
    EXPECT_TRUE(showsPlainClock(2000));
    // The mutex, the shared record and the window's endpoint of the dead one are no obstacle.
    QProcess &next = program.start();
    EXPECT_TRUE(showsColour(kLayoutColour, ProgramRunner::kStartMs)) << program.output(next).toStdString();
    EXPECT_EQ(next.state(), QProcess::Running);
}

TEST_F(ProgramTest, WithoutATaskbarTheProgramStartsQuorvelTrayAndEndsIt)
{
    ASSERT_EQ(host.taskbarWindow(), 0u);
    QProcess &quorvel = program.start();
    EXPECT_TRUE(showsColour(kLayoutColour, 2 * ProgramRunner::kStartMs)) << program.output(quorvel).toStdString();
    platform::DWORD trayPid = 0;
    platform::GetWindowThreadProcessId(host.taskbarWindow(), &trayPid);
    ASSERT_NE(trayPid, 0u);
    EXPECT_EQ(quorvel.state(), QProcess::Running) << "no code 7: a taskbar was found";
    program.quorvelctl({QStringLiteral("action"), QStringLiteral("EXIT")});
    EXPECT_TRUE(quorvel.waitForFinished(10000));
    // The one it started ends with it: no plain clock and tray icon left without a menu.
    const bool ended = QTest::qWaitFor([&] { return ::kill(pid_t(trayPid), 0) != 0; }, 5000);
    EXPECT_TRUE(ended) << "quorvel-tray " << trayPid << " outlived the program that started it";
    if (!ended)
        ::kill(pid_t(trayPid), SIGTERM);
}

TEST_F(ProgramTest, ATaskbarWithoutItsClockGetsNoSecondTaskbar)
{
    TaskbarPeer clockless(TaskbarPeer::Variant::NoClockWindow);
    QProcess &quorvel = program.start();
    // The hook cannot go in (code 9): the program says so in its message box, and no
    // quorvel-tray of its starting brought a clock window.
    EXPECT_TRUE(desktop().waitForWindow(QStringLiteral("quorvel"), std::chrono::seconds(20)).has_value())
        << program.output(quorvel).toStdString();
    EXPECT_EQ(trayclock::FindTaskbar(), 0u);
    EXPECT_FALSE(desktop().waitForWindow(QStringLiteral("quorvel-tray"), std::chrono::milliseconds(0)).has_value());
}

TEST_F(ProgramTest, TheBusMethodReachesTheRunningProgram)
{
    TimeServicePeer bus;
    ASSERT_TRUE(bus.start(TimeServicePeer::Service::None)) << bus.error().toStdString();
    startPlainTray();
    QProcess &quorvel = program.start({}, {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + bus.address()});
    ASSERT_TRUE(showsColour(kLayoutColour, ProgramRunner::kStartMs));
    // The bus is served once the window runs: retried while the name is not yet owned.
    ProcessResult called;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        called = busAction(bus.address(), QStringLiteral("EXIT"));
        return called.exitCode == 0;
    }, 5000)) << called.out.toStdString() << called.err.toStdString();
    ASSERT_TRUE(quorvel.waitForFinished(10000));
    EXPECT_EQ(quorvel.exitCode(), 0);
    EXPECT_TRUE(showsPlainClock());
    const ProcessResult unknown = busAction(bus.address(), QStringLiteral("NOSUCHWORD"));
    EXPECT_NE(unknown.exitCode, 0) << "nobody serves the name any more";
}

} // namespace
} // namespace quorvel::test
