// The programs as installed by cmake --install into a prefix (QUORVEL_BIN_DIR is its bin/),
// on the private desktop: the installed quorvel loads its hook library from its own
// installation and paints the stored layout, quorvelctl action --start starts the installed
// program, and the installed bus service file lets the bus start it.
#include "options/SettingsKeys.h"
#include "options/TrayClockOptions.h"
#include "platform/desktop/SystemAppearance.h"
#include "tests/app/ProgramRunner.h"
#include "tests/support/TestEnv.h"
#include "tests/support/desktop/DesktopSession.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace quorvel::test {
namespace {

QString prefix() { return QDir::cleanPath(binDir() + QStringLiteral("/..")); }

// A bus of the test's own that activates services from the prefix's service folder only; what
// it starts inherits its environment (the desktop, the test's user folders).
class ActivatingBus {
public:
    explicit ActivatingBus(const QProcessEnvironment &environment)
    {
        m_address = QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("bus"));
        QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        // The policy of Debian's session bus: everyone may send, receive and own names.
        config.write(QStringLiteral("<busconfig><type>session</type><listen>%1</listen><auth>EXTERNAL</auth>"
                                    "<servicedir>%2/share/dbus-1/services</servicedir>"
                                    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                         .arg(m_address, prefix())
                         .toUtf8());
        config.close();
        QProcessEnvironment env = environment;
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_daemon.setProcessEnvironment(env);
        m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--nofork"), QStringLiteral("--config-file"),
                                                       config.fileName()});
        m_daemon.waitForStarted();
        QTest::qWaitFor([&] { return QFile::exists(m_dir.filePath(QStringLiteral("bus"))); }, 5000);
    }
    ~ActivatingBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(3000);
    }
    QString address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QString m_address;
    QProcess m_daemon;
};

class InstalledProgramTest : public ::testing::Test {
protected:
    InstalledProgramTest()
    {
        auto &clock = *layout->CurrentAs<options::TTrayClockLayoutOptions>()->DefaultClock;
        clock.Background->BackgroundStyle = options::TTrayClockBackgroundOptions::bgsSolidColorFill;
        clock.Background->SolidColor = platform::colorValue(kColour);
        layout->MarkUnsaved();
        EXPECT_TRUE(layout->Save().ok());
    }
    ~InstalledProgramTest() override { program.quorvelctl({QStringLiteral("action"), QStringLiteral("EXIT")}); }

    bool showsLayout() { return QTest::qWaitFor([&] { return host.clockColour() == kColour; }, ProgramRunner::kStartMs); }

    // The program's calendar window shows (the program's windows have the class "quorvel"), and the program that opened it runs: it takes a
    // request. The calendar may cover the panel clock, so the clock is not looked at here.
    void showsCalendarOfARunningProgram()
    {
        const auto window = desktop().waitForWindow(QStringLiteral("quorvel"), std::chrono::milliseconds(ProgramRunner::kStartMs));
        ASSERT_TRUE(window.has_value()) << "no window of the program";
        QString title;
        desktop().xdotool({QStringLiteral("getwindowname"), QString::number(*window)}, &title);
        // The window manager's title adds the program's name: "Calendar — Quorvel".
        EXPECT_TRUE(title.startsWith(QLatin1String("Calendar"))) << title.toStdString();
        const ProcessResult asked = program.quorvelctl({QStringLiteral("action"), QStringLiteral("SHOWCALENDAR")});
        EXPECT_EQ(asked.exitCode, 0) << asked.err.toStdString();
    }

    const QColor kColour{200, 60, 30};
    TrayHost host;
    ProgramRunner program{host};
    std::unique_ptr<options::TTrayClockLayoutSchema> layout = options::TZintOptions::CreateAt<options::TTrayClockLayoutSchema>(
        platform::HKEY_CURRENT_USER, options::SettingsKey(QStringLiteral("TrayClock\\LayoutSchema")));
};

TEST_F(InstalledProgramTest, TheInstalledProgramHooksTheClockFromItsOwnInstallation)
{
    ASSERT_TRUE(QFile::exists(binDir() + QStringLiteral("/quorvel"))) << binDir().toStdString();
    ASSERT_FALSE(QFile::exists(binDir() + QStringLiteral("/libTrayClock.so"))) << "the library is private";
    ASSERT_TRUE(host.startTray()) << host.trayOutput().toStdString();
    QProcess &quorvel = program.start();
    EXPECT_TRUE(showsLayout()) << program.output(quorvel).toStdString();
    EXPECT_TRUE(host.showsStoredLayout());
    EXPECT_FALSE(program.output(quorvel).contains(QLatin1String("Code ="))) << program.output(quorvel).toStdString();
    EXPECT_EQ(quorvel.state(), QProcess::Running);
}

TEST_F(InstalledProgramTest, ActionStartStartsTheInstalledProgramWithItsWord)
{
    ASSERT_TRUE(host.startTray()) << host.trayOutput().toStdString();
    const ProcessResult started = program.quorvelctl({QStringLiteral("action"), QStringLiteral("--start"), QStringLiteral("SHOWCALENDAR")});
    ASSERT_EQ(started.exitCode, 0) << started.err.toStdString();
    showsCalendarOfARunningProgram();
}

TEST_F(InstalledProgramTest, ABusCallStartsTheProgramThroughTheInstalledServiceFile)
{
    ASSERT_TRUE(host.startTray()) << host.trayOutput().toStdString();
    ActivatingBus bus(host.environment());
    const ProcessResult called = busAction(bus.address(), QStringLiteral("SHOWCALENDAR"));
    ASSERT_EQ(called.exitCode, 0) << called.out.toStdString();
    showsCalendarOfARunningProgram();
}

} // namespace
} // namespace quorvel::test
