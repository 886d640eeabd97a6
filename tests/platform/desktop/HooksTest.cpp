// Hooks on a peer's thread: the recording hook library sees each message before the window
// does; bad requests fail while the host goes on; a hook ends with its requester.
#include "platform/desktop/Hooks.h"
#include "platform/desktop/SessionWindow.h"
#include "tests/support/session/RecordingHook.h"
#include "tests/support/session/SessionPeer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quorvel::platform;
using quorvel::test::ScopedRuntimeDir;
using quorvel::test::SessionPeer;

namespace {

class HooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.command(QStringLiteral("hookhost"), QStringLiteral("hookhost")).has_value());
        window = host.window(QStringLiteral("TrayClockWClass"));
        thread = GetWindowThreadProcessId(window);
        ASSERT_NE(thread, 0u);
    }
    ScopedRuntimeDir runtime;
    SessionPeer host;
    HWND window = 0;
    DWORD thread = 0;
};

} // namespace

TEST_F(HooksTest, TheProcedureSeesEveryMessageBeforeTheWindowUntilUnhooked)
{
    const HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, quorvel::test::recordingHookPath(), QStringLiteral("TrayHookProc"), thread);
    ASSERT_NE(hook, 0u);
    EXPECT_TRUE(host.waitFor(QStringLiteral("host-hook installed")).has_value());
    ASSERT_TRUE(PostMessage(window, WM_USER + 21, 5, -6));
    EXPECT_EQ(SendMessage(window, WM_NULL, 0, 0), 0);
    EXPECT_EQ(host.hooked(2), (QStringList{QStringLiteral("%1 %2 5 -6").arg(window).arg(WM_USER + 21), QStringLiteral("%1 0 0 0").arg(window)}));
    // Hook line, then the window's own line, for each message.
    QStringList order;
    for (const QString &l : host.lines())
        if (l.startsWith(QLatin1String("hooked ")) || l.startsWith(QLatin1String("msg ")))
            order << l.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + l.section(QLatin1Char(' '), 2, 2);
    EXPECT_EQ(order, (QStringList{QStringLiteral("hooked %1").arg(WM_USER + 21), QStringLiteral("msg %1").arg(WM_USER + 21),
                                  QStringLiteral("hooked 0"), QStringLiteral("msg 0")}));

    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    EXPECT_FALSE(UnhookWindowsHookEx(hook)) << "a removed hook is gone";
    EXPECT_EQ(SendMessage(window, WM_USER + 22, 0, 0), WM_USER + 22);
    EXPECT_EQ(host.hooked().size(), 2) << "no procedure runs after unhooking";
}

TEST_F(HooksTest, BadRequestsFailAndTheHostGoesOn)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("libGarbage.so"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a shared object");
    }
    struct Case {
        const char *name;
        int type;
        QString path;
        QString proc;
        DWORD thread;
    };
    const QString good = quorvel::test::recordingHookPath();
    const QString proc = QStringLiteral("TrayHookProc");
    const Case cases[] = {
        {"another hook type", 3, good, proc, thread},
        {"a relative path", WH_CALLWNDPROC, QStringLiteral("libquorvel_recordinghook.so"), proc, thread},
        {"a missing file", WH_CALLWNDPROC, dir.filePath(QStringLiteral("libNone.so")), proc, thread},
        {"not a library", WH_CALLWNDPROC, garbage, proc, thread},
        {"no such export", WH_CALLWNDPROC, quorvel::test::hooklessLibraryPath(), proc, thread},
        {"no such thread", WH_CALLWNDPROC, good, proc, thread + 100000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetWindowsHookExA(c.type, c.path, c.proc, c.thread), 0u);
    }
    // The host refuses a relative path itself too, whoever asks.
    HookHost local;
    QStringList failures;
    QObject::connect(&local, &HookHost::hookFailed, [&](const QString &m) { failures << m; });
    EXPECT_EQ(local.install(QStringLiteral("libquorvel_recordinghook.so"), proc, static_cast<DWORD>(::getpid()), 0), 0u);
    EXPECT_EQ(local.hookCount(), 0);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(SendMessage(window, WM_USER, 1, 0), WM_USER + 1) << "the host still answers";
    EXPECT_TRUE(host.hooked(0, 0).isEmpty());
}

TEST_F(HooksTest, AThrowingProcedureFailsThatCallOnly)
{
    ASSERT_NE(SetWindowsHookExA(WH_CALLWNDPROC, quorvel::test::recordingHookPath(), QStringLiteral("TrayHookProc"), thread), 0u);
    EXPECT_EQ(SendMessage(window, quorvel::test::kThrowMessage, 0, 0), quorvel::test::kThrowMessage);
    EXPECT_TRUE(host.waitFor(QStringLiteral("host-hook failed")).has_value());
    EXPECT_EQ(SendMessage(window, WM_USER + 23, 0, 0), WM_USER + 23);
    EXPECT_EQ(host.hooked(1), QStringList{QStringLiteral("%1 %2 0 0").arg(window).arg(WM_USER + 23)});
}

TEST_F(HooksTest, AHookEndsWithTheProcessThatSetIt)
{
    {
        SessionPeer requester;
        const auto hook = requester.command(QStringLiteral("hook %1 TrayHookProc %2").arg(quorvel::test::recordingHookPath()).arg(thread), QStringLiteral("hook"));
        ASSERT_TRUE(hook.has_value());
        ASSERT_NE(hook->toUInt(), 0u);
        requester.kill();
    }
    EXPECT_TRUE(host.waitFor(QStringLiteral("host-hook removed")).has_value());
    EXPECT_EQ(SendMessage(window, WM_USER + 24, 0, 0), WM_USER + 24);
    EXPECT_TRUE(host.hooked(0, 0).isEmpty());
}
