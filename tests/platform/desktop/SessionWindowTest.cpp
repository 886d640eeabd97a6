// Windows and messages between real processes: a session peer owns windows, the test finds,
// posts and sends to them, kills the peer, and plays another user against them.
#include "platform/desktop/Hooks.h"
#include "platform/desktop/RuntimeFolder.h"
#include "platform/desktop/SessionWindow.h"
#include "tests/support/session/SessionPeer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace quorvel::platform;
using quorvel::test::kSlowMessage;
using quorvel::test::recordingHookPath;
using quorvel::test::ScopedRuntimeDir;
using quorvel::test::SessionPeer;

namespace {

class SessionWindowTest : public ::testing::Test {
protected:
    ScopedRuntimeDir runtime;
};

QString socketOf(const ScopedRuntimeDir &runtime, HWND window)
{
    return QStringLiteral("%1/windows/%2.sock").arg(runtime.folder()).arg(window, 8, 16, QLatin1Char('0'));
}

// Runs this thread's events until done() or the bound.
template <typename F>
bool processUntil(F done, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Processor time of a process so far, in milliseconds (utime + stime of /proc/PID/stat).
qint64 cpuMsOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toLongLong() + fields.value(12).toLongLong()) * 1000 / ::sysconf(_SC_CLK_TCK);
}

int connectTo(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

TEST_F(SessionWindowTest, RuntimeFolderIsRefusedWhenOthersCouldWriteOrOwnIt)
{
    struct Case {
        const char *name;
        mode_t mode;
        bool otherOwner;
        bool ok;
    };
    const Case cases[] = {
        {"own, 0700", 0700, false, true},
        {"group may write", 0770, false, false},
        {"anyone may write", 0777, false, false},
        {"another user's", 0700, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherOwner && ::geteuid() != 0)
            continue; // only root can give a folder away
        ASSERT_TRUE(QDir().mkpath(runtime.folder()));
        const QByteArray native = QFile::encodeName(runtime.folder());
        ASSERT_EQ(::chmod(native.constData(), c.mode), 0);
        if (c.otherOwner) {
            ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
        }
        const Result<QString> folder = runtimeFolder();
        EXPECT_EQ(folder.ok(), c.ok);
        if (!folder.ok()) {
            EXPECT_TRUE(folder.status().message.contains(runtime.folder())) << folder.status().message.toStdString();
        }
        // No window can be made in a refused folder either.
        SessionWindow w;
        EXPECT_EQ(w.create(QStringLiteral("X")).ok(), c.ok);
        w.deleteLater();
        ASSERT_TRUE(QDir(runtime.folder()).removeRecursively());
    }
    // Made when missing, 0700.
    ASSERT_TRUE(runtimeFolder().ok());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(runtime.folder()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(SessionWindowTest, TheWindowAndHookFoldersAreRefusedAsTheRuntimeFolderIs)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0700), 0);
    struct Case {
        const char *name;
        std::function<bool(const QString &)> make;
        bool needsRoot;
    };
    const auto folderWith = [](mode_t mode, uid_t owner) {
        return [mode, owner](const QString &path) {
            const QByteArray native = QFile::encodeName(path);
            return ::mkdir(native.constData(), 0700) == 0 && ::chmod(native.constData(), mode) == 0
                   && (owner == ::getuid() || ::chown(native.constData(), owner, owner) == 0);
        };
    };
    const Case cases[] = {
        {"anyone may write", folderWith(0777, ::getuid()), false},
        {"group may write", folderWith(0770, ::getuid()), false},
        {"another user's", folderWith(0700, 65534), true},
        {"a link to a private folder",
         [&](const QString &path) { return QFile::link(elsewhere.path(), path); }, false},
        {"a file", [](const QString &path) { QFile f(path); return f.open(QIODevice::WriteOnly); }, false},
    };
    for (const QString &kind : {QStringLiteral("windows"), QStringLiteral("hooks")})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + kind.toStdString());
            if (c.needsRoot && ::geteuid() != 0)
                continue;
            ASSERT_TRUE(runtimeFolder().ok());
            const QString folder = runtime.folder() + QLatin1Char('/') + kind;
            ASSERT_TRUE(c.make(folder));
            if (kind == QLatin1String("windows")) {
                SessionWindow w;
                const Status<> made = w.create(QStringLiteral("X"));
                EXPECT_FALSE(made.ok());
                EXPECT_TRUE(made.message.contains(folder)) << made.message.toStdString();
                EXPECT_EQ(FindWindowA(QStringLiteral("X")), 0u);
            } else {
                HookHost local;
                QStringList failures;
                QObject::connect(&local, &HookHost::hookFailed, [&](const QString &m) { failures << m; });
                EXPECT_EQ(local.install(recordingHookPath(), QStringLiteral("TrayHookProc"), static_cast<DWORD>(::getpid()), 0), 0u);
                ASSERT_EQ(failures.size(), 1);
                EXPECT_TRUE(failures[0].contains(folder)) << failures[0].toStdString();
            }
            ASSERT_TRUE(QDir(runtime.folder()).removeRecursively());
        }
}

TEST_F(SessionWindowTest, LeftoversOfAProcessKilledWhilePublishingGoAtTheNextPublish)
{
    // What a kill between the steps of a publish leaves: the new file, and a socket whose
    // entry never appeared, in both folders.
    SessionPeer killed;
    const HWND kept = killed.window(QStringLiteral("Kept"));
    ASSERT_NE(kept, 0u);
    const qint64 deadPid = killed.pid();
    killed.kill();
    SessionPeer live;
    const HWND liveWindow = live.window(QStringLiteral("Live"));
    ASSERT_NE(liveWindow, 0u);
    const QString windows = runtime.folder() + QStringLiteral("/windows");
    const QString hooks = runtime.folder() + QStringLiteral("/hooks");
    ASSERT_TRUE(QDir().mkpath(hooks));
    ASSERT_EQ(::chmod(QFile::encodeName(hooks).constData(), 0700), 0);
    const auto leave = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("half", 4) == 4;
    };
    const QStringList leftovers = {
        QStringLiteral("%1/.new-%2-9f3a").arg(windows).arg(deadPid),
        QStringLiteral("%1/.new-%2-77").arg(hooks).arg(deadPid),
    };
    for (const QString &path : leftovers)
        ASSERT_TRUE(leave(path)) << path.toStdString();
    const QString orphan = windows + QStringLiteral("/0000beef.sock");
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(orphan);
        std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr), 0);
        ::close(fd);
    }
    // A publish of this live process under way (not yet locked) is not disturbed.
    const QString ours = QStringLiteral("%1/.new-%2-1").arg(windows).arg(::getpid());
    ASSERT_TRUE(leave(ours));

    SessionWindow next;
    ASSERT_TRUE(next.create(QStringLiteral("Next")).ok());
    EXPECT_FALSE(QFileInfo::exists(leftovers[0]));
    EXPECT_TRUE(QFileInfo::exists(orphan)) << "swept only once no publish is under way";
    ASSERT_TRUE(QFile::remove(ours));
    SessionWindow another;
    ASSERT_TRUE(another.create(QStringLiteral("Another")).ok());
    EXPECT_FALSE(QFileInfo::exists(orphan));
    HookHost local;
    EXPECT_NE(local.install(recordingHookPath(), QStringLiteral("TrayHookProc"), static_cast<DWORD>(::getpid()), 0), 0u);
    EXPECT_FALSE(QFileInfo::exists(leftovers[1]));

    // What live processes own stays, and still works.
    EXPECT_TRUE(QFileInfo::exists(socketOf(runtime, liveWindow)));
    EXPECT_EQ(SendMessage(liveWindow, WM_NULL, 3, 0), 3);
    EXPECT_TRUE(IsWindow(next.handle()));
    EXPECT_FALSE(IsWindow(kept));
    QStringList names = QDir(windows).entryList(QDir::Files | QDir::System | QDir::Hidden);
    names.sort();
    const QStringList expected = [&] {
        QStringList e;
        for (const HWND w : {liveWindow, next.handle(), another.handle()})
            e << QStringLiteral("%1.entry").arg(w, 8, 16, QLatin1Char('0')) << QStringLiteral("%1.sock").arg(w, 8, 16, QLatin1Char('0'));
        e.sort();
        return e;
    }();
    EXPECT_EQ(names.join(' ').toStdString(), expected.join(' ').toStdString());
}

TEST_F(SessionWindowTest, IdleConnectionsNeitherUseUpTheOwnersDescriptorsNorKeepItBusy)
{
    constexpr int kIdle = 1500;
    SessionPeer peer;
    const HWND w = peer.window(QStringLiteral("Busy"));
    ASSERT_NE(w, 0u);
    // The owner with the usual descriptor limit, this test with room for every connection.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    ASSERT_GE(limit.rlim_max, rlim_t(kIdle + 100));
    const rlimit owner{1024, limit.rlim_max};
    ASSERT_EQ(::prlimit(static_cast<pid_t>(peer.pid()), RLIMIT_NOFILE, &owner, nullptr), 0);
    const rlimit own{limit.rlim_max, limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &own), 0);
    std::vector<int> idle;
    for (int i = 0; i < kIdle; ++i) {
        const int fd = connectTo(socketOf(runtime, w));
        ASSERT_GE(fd, 0) << "connection " << i;
        idle.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const qint64 before = cpuMsOf(peer.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const qint64 busy = cpuMsOf(peer.pid()) - before;
    const int descriptors = static_cast<int>(QDir(QStringLiteral("/proc/%1/fd").arg(peer.pid())).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot).size());
    // A real sender, among the idle ones, is still answered.
    LRESULT result = 0;
    EXPECT_TRUE(SendMessageTimeout(w, WM_USER + 5, 2, 0, 3000, &result));
    EXPECT_EQ(result, static_cast<LRESULT>(WM_USER + 5 + 2));
    for (const int fd : idle)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_LT(descriptors, 200) << "descriptors held by the owner";
    EXPECT_LT(busy, 300) << "processor ms the owner used in a second of idle connections";
}

TEST_F(SessionWindowTest, WindowsAreFoundByClassParentAndCreationOrder)
{
    SessionPeer peer;
    const HWND taskbar = peer.window(QStringLiteral("Shell_TrayWnd"), QStringLiteral("bar"));
    const HWND other = peer.window(QStringLiteral("Other"));
    const HWND notify = peer.window(QStringLiteral("TrayNotifyWnd"), {}, taskbar);
    const HWND firstClock = peer.window(QStringLiteral("TrayClockWClass"), {}, notify);
    const HWND secondClock = peer.window(QStringLiteral("TrayClockWClass"), {}, notify);
    const HWND later = peer.window(QStringLiteral("Shell_TrayWnd"));
    ASSERT_NE(taskbar, 0u);
    ASSERT_NE(later, 0u);

    EXPECT_EQ(FindWindowA(QStringLiteral("SHELL_TRAYWND")), taskbar);
    EXPECT_EQ(FindWindowA(QStringLiteral("shell_traywnd"), QStringLiteral("BAR")), taskbar);
    EXPECT_EQ(FindWindowA(QStringLiteral("Shell_TrayWnd"), QStringLiteral("none")), 0u);
    EXPECT_EQ(FindWindowA(QStringLiteral("TrayNotifyWnd")), 0u) << "a child is not a top-level window";
    EXPECT_EQ(FindWindowExA(0, taskbar, QStringLiteral("Shell_TrayWnd")), later);
    EXPECT_EQ(FindWindowExA(taskbar, 0, QStringLiteral("TrayNotifyWnd")), notify);
    EXPECT_EQ(FindWindowExA(notify, 0, QStringLiteral("TrayClockWClass")), firstClock);
    EXPECT_EQ(FindWindowExA(notify, firstClock, QStringLiteral("TrayClockWClass")), secondClock);
    EXPECT_EQ(FindWindowExA(notify, secondClock, QStringLiteral("TrayClockWClass")), 0u);

    std::vector<HWND> topLevel;
    EnumWindows([&](HWND w) { topLevel.push_back(w); return true; });
    EXPECT_EQ(topLevel, (std::vector<HWND>{taskbar, other, later}));
    topLevel.clear();
    EnumWindows([&](HWND w) { topLevel.push_back(w); return false; });
    EXPECT_EQ(topLevel, std::vector<HWND>{taskbar});

    DWORD pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(firstClock, &pid), 0u);
    EXPECT_EQ(pid, static_cast<DWORD>(peer.pid()));
    EXPECT_EQ(GetClassNameA(notify), QStringLiteral("TrayNotifyWnd"));
    EXPECT_EQ(GetWindowTextA(taskbar), QStringLiteral("bar"));

    peer.command(QStringLiteral("close %1").arg(other), QStringLiteral("closed"));
    EXPECT_FALSE(IsWindow(other));
    EXPECT_FALSE(PostMessage(other, WM_USER, 0, 0));
    EXPECT_TRUE(IsWindow(taskbar));
}

TEST_F(SessionWindowTest, PostedMessagesArriveInOrderAndSentOnesAnswer)
{
    SessionPeer peer;
    const HWND w = peer.window(QStringLiteral("Receiver"));
    constexpr int kCount = 200;
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(PostMessage(w, WM_USER + 1, static_cast<WPARAM>(i), -i));
    LRESULT result = 0;
    // A send after the posts answers after them: the posts came first.
    ASSERT_TRUE(SendMessageTimeout(w, WM_USER + 7, 35, 0, 5000, &result));
    EXPECT_EQ(result, static_cast<LRESULT>(WM_USER + 7 + 35));
    EXPECT_EQ(SendMessage(w, WM_NULL, 4, 0), 4);
    const QStringList got = peer.messages(kCount + 1);
    ASSERT_GE(got.size(), kCount + 1);
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(got[i], QStringLiteral("%1 %2 %3 %4").arg(w).arg(WM_USER + 1).arg(i).arg(-i));
    EXPECT_EQ(got[kCount], QStringLiteral("%1 %2 35 0").arg(w).arg(WM_USER + 7));
}

TEST_F(SessionWindowTest, SendGivesUpAfterItsTimeOutOnAHungReceiver)
{
    SessionPeer peer;
    const HWND w = peer.window(QStringLiteral("Hung"));
    QElapsedTimer t;
    t.start();
    LRESULT result = -1;
    EXPECT_FALSE(SendMessageTimeout(w, kSlowMessage, 1500, 0, 300, &result));
    EXPECT_LT(t.elapsed(), 1200);
    EXPECT_EQ(result, -1) << "a send that timed out leaves the result alone";
    // Once awake the receiver answers again.
    EXPECT_TRUE(SendMessageTimeout(w, WM_USER, 1, 0, 5000, &result));
}

TEST_F(SessionWindowTest, MessagesRunOnTheOwnersThreadAndASendToItselfNeverWaitsForItself)
{
    SessionWindow window;
    ASSERT_TRUE(window.create(QStringLiteral("Own")).ok());
    std::vector<std::pair<UINT, QThread *>> seen;
    window.setHandler([&](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        seen.emplace_back(message, QThread::currentThread());
        return static_cast<LRESULT>(wParam * 2);
    });
    // From another thread: it arrives when this thread runs its events, on this thread.
    std::thread poster([&] { EXPECT_TRUE(PostMessage(window.handle(), WM_USER + 2, 0, 0)); });
    poster.join();
    EXPECT_TRUE(seen.empty()) << "delivered outside the event loop";
    ASSERT_TRUE(processUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].second, QThread::currentThread());

    // To its own window from its own thread: answered, not deadlocked.
    LRESULT result = 0;
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(SendMessageTimeout(window.handle(), WM_USER + 3, 21, 0, 3000, &result));
    EXPECT_EQ(result, 42);
    EXPECT_LT(t.elapsed(), 1000);
}

TEST_F(SessionWindowTest, EntriesOfAKilledOwnerAreIgnoredAndReclaimed)
{
    SessionPeer peer;
    const HWND top = peer.window(QStringLiteral("Shell_TrayWnd"));
    const HWND child = peer.window(QStringLiteral("TrayNotifyWnd"), {}, top);
    ASSERT_TRUE(IsWindow(top));
    peer.kill();
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(FindWindowA(QStringLiteral("Shell_TrayWnd")), 0u);
    EXPECT_FALSE(PostMessage(top, WM_USER, 0, 0));
    EXPECT_FALSE(SendMessageTimeout(top, WM_USER, 0, 0, 500));
    EXPECT_EQ(GetWindowThreadProcessId(top), 0u);
    const QStringList left = QDir(runtime.folder() + QStringLiteral("/windows")).entryList(QDir::Files | QDir::System);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    // A new owner can take the class at once.
    SessionPeer next;
    const HWND again = next.window(QStringLiteral("Shell_TrayWnd"));
    EXPECT_EQ(FindWindowA(QStringLiteral("Shell_TrayWnd")), again);
}

TEST_F(SessionWindowTest, PeersOfAnotherUserAreRefusedOnBothEnds)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a peer as another user";
    SessionWindow window;
    ASSERT_TRUE(window.create(QStringLiteral("Guarded")).ok());
    std::vector<UINT> seen;
    window.setHandler([&](UINT message, WPARAM, LPARAM) -> LRESULT { seen.push_back(message); return 0; });
    // Let the other user reach the socket, as a careless folder mode would.
    for (const QString &f : {runtime.folder(), runtime.folder() + QStringLiteral("/windows")})
        ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(socketOf(runtime, window.handle())).constData(), 0777), 0);

    SessionPeer stranger({}, SessionPeer::User::Unprivileged);
    // The receiver: the stranger's frame is written, and dropped.
    EXPECT_EQ(stranger.command(QStringLiteral("raw-post %1 %2 %3").arg(socketOf(runtime, window.handle())).arg(window.handle()).arg(WM_USER + 9),
                               QStringLiteral("raw-posted")),
              QStringLiteral("1"));
    ASSERT_TRUE(PostMessage(window.handle(), WM_USER + 10, 0, 0));
    ASSERT_TRUE(processUntil([&] { return !seen.empty(); }));
    processUntil([] { return false; }, 200);
    EXPECT_EQ(seen, std::vector<UINT>{WM_USER + 10});

    // The sender: a stranger's socket in the window's place gets nothing.
    QTemporaryDir open;
    ASSERT_EQ(::chmod(QFile::encodeName(open.path()).constData(), 0777), 0);
    const QString trap = open.path() + QStringLiteral("/trap.sock");
    ASSERT_EQ(stranger.command(QStringLiteral("raw-listen ") + trap, QStringLiteral("listening")), QString());
    ASSERT_EQ(::rename(QFile::encodeName(trap).constData(), QFile::encodeName(socketOf(runtime, window.handle())).constData()), 0);
    EXPECT_FALSE(PostMessage(window.handle(), WM_USER + 11, 0, 0));
    EXPECT_FALSE(SendMessageTimeout(window.handle(), WM_USER + 12, 0, 0, 500));
    EXPECT_EQ(stranger.command(QStringLiteral("raw-report"), QStringLiteral("raw-bytes")), QStringLiteral("0"));
}

TEST_F(SessionWindowTest, AHandlerMayDestroyItsWindowWithMessagesStillQueued)
{
    auto window = std::make_unique<SessionWindow>();
    ASSERT_TRUE(window->create(QStringLiteral("Closing")).ok());
    const HWND handle = window->handle();
    int handled = 0;
    window->setHandler([&](UINT, WPARAM, LPARAM) -> LRESULT {
        ++handled;
        window.reset();
        return 0;
    });
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PostMessage(handle, WM_USER, 0, 0));
    processUntil([&] { return !window; });
    processUntil([] { return false; }, 100);
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(PostMessage(handle, WM_USER, 0, 0));
}
