// The start-up between real processes on a private desktop: one instance per session, a
// second start activating the first, the command line's order, quorvelctl and the session
// bus reaching the same dispatcher, and the ends of a process (SIGTERM, SIGKILL).
#include "options/ProgramRequests.h"
#include "platform/desktop/SessionWindow.h"
#include "tests/app/ProgramRunner.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TestEnv.h"
#include "tests/support/desktop/DesktopSession.h"
#include "tests/support/peers/TimeService.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

// gtest finds PrintTo by argument-dependent lookup, so it has to stand in QString's own namespace.
// These macros open that namespace when Qt is built with one and do nothing otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace quorvel;
using quorvel::test::desktop;

namespace {

// Fixture that runs the probe program as real processes. They share one runtime folder, through
// which they find each other, and one log, in which each line begins with the writer's pid so that
// events() can tell them apart. A test that wants its own bus or extra variables must set m_bus or
// m_extraEnvironment before start(), because the environment is put together at each start.
class StartUpTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Whatever a test leaves running, also after a failed assertion, is killed here, before
        // the members with the runtime folder and the log go away.
        for (auto &p : m_processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    // Starts from the test's own environment and replaces single entries. The extra variables come
    // last, so they win over the ones set here.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), desktop().display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("QUORVEL_PROBE_LOG"), m_log);
        if (m_bus)
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());
        for (const auto &[name, value] : m_extraEnvironment)
            env.insert(name, value);
        return env;
    }
    QProcess &start(const QStringList &arguments = {})
    {
        // Each QProcess is held by pointer because it cannot be moved, and because the returned
        // reference must stay valid when later starts make the vector grow.
        m_processes.push_back(std::make_unique<QProcess>());
        QProcess &p = *m_processes.back();
        p.setProcessEnvironment(environment());
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(QUORVEL_SHELL_PROBE), arguments);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which this function
        // cannot do.
        EXPECT_TRUE(p.waitForStarted());
        p.setProperty("pid", p.processId()); // processId() is 0 once it has ended
        return p;
    }
    // The events of one process, without its pid.
    QStringList events(const QProcess &p) const
    {
        // Uses the pid kept by start(), so the events of a process can still be read after it has
        // ended.
        const qint64 pid = p.property("pid").toLongLong();
        QFile f(m_log);
        QStringList out;
        // A log that does not exist yet counts as no events, so callers can poll from the very
        // start.
        if (!f.open(QIODevice::ReadOnly))
            return out;
        // The space belongs to the prefix: without it pid 12 would also match the lines of pid
        // 123. From "123 install" the result is "install".
        const QString prefix = QString::number(pid) + QLatin1Char(' ');
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith(prefix.toUtf8()))
                out << QString::fromUtf8(line.mid(prefix.size()));
        return out;
    }
    bool waitForEvent(const QProcess &p, const QString &event, int timeoutMs = 5000) const
    {
        // Looks at once and then about every 50 ms, which makes up to 100 looks in the default
        // 5000 ms. The whole event has to match, so "update" is not satisfied by "update silent".
        for (int waited = 0; waited < timeoutMs; waited += 50) {
            if (events(p).contains(event))
                return true;
            QTest::qWait(50);
        }
        return false;
    }
    platform::HWND mainWindow() const
    {
        // The window lookup runs in the test process, so this process must point at the probes'
        // runtime folder for as long as the call lasts.
        const test::ScopedEnv env("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit().constData());
        return platform::FindWindowA(actions::kMainWindowClass);
    }
    test::ProcessResult quorvelctl(const QStringList &args) const
    {
        return test::runProgram(QStringLiteral("quorvelctl"), args,
                                {QStringLiteral("XDG_RUNTIME_DIR=") + m_runtime.path()});
    }

    test::ScopedUserDirs m_dirs;
    QTemporaryDir m_runtime;
    // Built from m_dirs, which therefore has to be declared before it.
    QString m_log = m_dirs.path() + QStringLiteral("/probe.log");
    std::vector<std::unique_ptr<QProcess>> m_processes;
    std::unique_ptr<test::TimeServicePeer> m_bus;  // a session bus of the test's own, when one is asked for
    QList<std::pair<QString, QString>> m_extraEnvironment;
};

TEST_F(StartUpTest, SecondStartActivatesTheFirstAndEndsWithoutAWindow)
{
    QProcess &first = start();
    ASSERT_TRUE(waitForEvent(first, QStringLiteral("install")));
    QProcess &second = start({QStringLiteral("SHOWCALENDAR")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    // Its command line is not forwarded: the first only shows the preferences.
    EXPECT_TRUE(waitForEvent(first, QStringLiteral("preferences")));
    // The second process logs neither "load" nor "install": it gives way before it touches the
    // hook.
    EXPECT_EQ(events(second), (QStringList{"start", "exit 0"}));
    EXPECT_FALSE(events(first).contains(QStringLiteral("calendar")));
}

TEST_F(StartUpTest, TwentySimultaneousStartsLeaveOne)
{
    for (int i = 0; i < 20; ++i)
        start();
    // Waiting runs the event loop, through which QProcess learns that its process has ended. The
    // loop below leaves early once at most one is running; should none be left, the assertion
    // after it fails.
    QTest::qWait(500);
    int running = 0;
    for (int waited = 0; waited < 20000; waited += 100) {
        running = 0;
        for (auto &p : m_processes)
            running += p->state() != QProcess::NotRunning;
        if (running <= 1)
            break;
        QTest::qWait(100);
    }
    ASSERT_EQ(running, 1);
    int installed = 0;
    for (auto &p : m_processes) {
        const QStringList e = events(*p);
        installed += e.contains(QStringLiteral("install"));
        if (p->state() == QProcess::NotRunning) {
            EXPECT_EQ(p->exitCode(), 0);
        }
    }
    // Counts the ended processes as well, so a start that installed the hook and then gave way
    // would show up here.
    EXPECT_EQ(installed, 1);
    EXPECT_NE(mainWindow(), 0u);
}

TEST_F(StartUpTest, CommandLineActionsRunOnceEachInOrdinalOrder)
{
    // The words come with a slash, a dash or bare, in either case, and showdeskclock comes twice.
    // The log must show the preferences before the desk clock although the command line has them
    // the other way round, the desk clock once, and no event for /startup.
    QProcess &p = start({QStringLiteral("/showdeskclock"), QStringLiteral("-CONFIG"), QStringLiteral("showdeskclock"),
                         QStringLiteral("/startup"), QStringLiteral("CHECKFORUPDATES")});
    // "update" is the last event expected, so the list compared next is complete.
    ASSERT_TRUE(waitForEvent(p, QStringLiteral("update")));
    EXPECT_EQ(events(p),
              (QStringList{"start", "load", "install", "preferences", "deskclock", "update"}));
}

TEST_F(StartUpTest, QuorvelctlAndTheBusReachTheSameDispatcher)
{
    // The bus must exist before start(), which passes its address on only when m_bus is set.
    m_bus = std::make_unique<test::TimeServicePeer>();
    ASSERT_TRUE(m_bus->start(test::TimeServicePeer::Service::None)) << m_bus->error().toStdString();
    QProcess &p = start();
    ASSERT_TRUE(waitForEvent(p, QStringLiteral("install")));
    const test::ProcessResult posted = quorvelctl({QStringLiteral("action"), QStringLiteral("showcalendar")});
    EXPECT_EQ(posted.exitCode, 0) << posted.err.toStdString();
    EXPECT_TRUE(waitForEvent(p, QStringLiteral("calendar")));
    const test::ProcessResult called = test::busAction(m_bus->address(), QStringLiteral("SHOWCALENDAR"));
    EXPECT_EQ(called.exitCode, 0) << called.out.toStdString();
    // The call through quorvelctl has already logged one "calendar", so only a count of 2 proves
    // that the bus call arrived as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return events(p).count(QStringLiteral("calendar")) == 2; }, 5000))
        << events(p).join(' ').toStdString();
    const test::ProcessResult exited = quorvelctl({QStringLiteral("action"), QStringLiteral("EXIT")});
    EXPECT_EQ(exited.exitCode, 0);
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(events(p).contains(QStringLiteral("unload")));
    // The program has ended by now, so the same tool must report failure and say why.
    const test::ProcessResult none = quorvelctl({QStringLiteral("action"), QStringLiteral("ABOUT")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(QLatin1String("not running"))) << none.err.toStdString();
}

// The bus method queues its word and replies at once: an action that runs a loop of its own
// (a window's) does not hold the caller; an unknown word still gets its error.
TEST_F(StartUpTest, TheBusRepliesBeforeTheActionRuns)
{
    m_bus = std::make_unique<test::TimeServicePeer>();
    ASSERT_TRUE(m_bus->start(test::TimeServicePeer::Service::None)) << m_bus->error().toStdString();
    // Makes the probe's calendar run its own event loop for 4000 ms. A reply that waited for the
    // action would take at least that long and miss the 3000 ms limit below.
    m_extraEnvironment = {{QStringLiteral("QUORVEL_PROBE_CALENDAR_MS"), QStringLiteral("4000")}};
    QProcess &p = start();
    ASSERT_TRUE(waitForEvent(p, QStringLiteral("install")));
    QElapsedTimer called;
    called.start();
    const test::ProcessResult reply = test::busAction(m_bus->address(), QStringLiteral("SHOWCALENDAR"));
    EXPECT_EQ(reply.exitCode, 0) << reply.out.toStdString();
    EXPECT_LT(called.elapsed(), 3000) << "the reply waited for the action";
    // The probe logs "calendar" before it enters its loop, so this does not wait for the loop to
    // end.
    EXPECT_TRUE(waitForEvent(p, QStringLiteral("calendar")));
    const test::ProcessResult unknown = test::busAction(m_bus->address(), QStringLiteral("NOSUCHWORD"));
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_EQ(quorvelctl({QStringLiteral("action"), QStringLiteral("EXIT")}).exitCode, 0);
    // The calendar's loop may still be running when EXIT is sent, so the time allowed is well
    // above its 4000 ms.
    EXPECT_TRUE(p.waitForFinished(10000));
}

TEST_F(StartUpTest, ImportTellsTheRunningProgramWhatChanged)
{
    QProcess &p = start();
    ASSERT_TRUE(waitForEvent(p, QStringLiteral("install")));
    QTemporaryDir dir;
    const QString reg = dir.filePath(QStringLiteral("layout.reg"));
    QFile f(reg);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Quorvel\\TrayClock\\LayoutSchema\\Current]\r\n\"Unused\"=dword:00000001\r\n");
    // Closing writes out what QFile still buffers; quorvelctl reads the file next.
    f.close();
    const test::ProcessResult imported = quorvelctl({QStringLiteral("reg"), QStringLiteral("import"), reg});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // The probe logs message numbers in hexadecimal, so this is message 0x415. Once it has
    // arrived, the log must not hold 0x418.
    EXPECT_TRUE(waitForEvent(p, QStringLiteral("post 415")));
    EXPECT_FALSE(events(p).contains(QStringLiteral("post 418")));
}

TEST_F(StartUpTest, TerminationEndsCleanlyWithTheHookRemoved)
{
    QProcess &p = start();
    // The signal is sent only after the hook is installed, so that there is something to remove.
    ASSERT_TRUE(waitForEvent(p, QStringLiteral("install")));
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(5000));
    // A process that dies of the signal itself is reported as CrashExit. NormalExit shows that
    // SIGTERM was handled and main returned.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    // Only the end of the log is compared: the hook is unloaded first, then the start-up returns
    // 0.
    const QStringList e = events(p);
    EXPECT_EQ(e.mid(e.size() - 2), (QStringList{"unload", "exit 0"}));
}

TEST_F(StartUpTest, KilledProgramBlocksNoNextStart)
{
    QProcess &killed = start();
    ASSERT_TRUE(waitForEvent(killed, QStringLiteral("install")));
    // SIGKILL leaves the program no chance to unload its hook or clear up its window entry, which
    // is the state the next start has to cope with.
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(3000));
    EXPECT_EQ(mainWindow(), 0u) << "a dead owner's window is not found";
    QProcess &next = start();
    EXPECT_TRUE(waitForEvent(next, QStringLiteral("install")));
    EXPECT_NE(mainWindow(), 0u);
}

} // namespace
