// The hook manager against a taskbar peer: every result code from the situation that gives
// it, the steps' messages in order, the clean-up after codes 7 to 13, and uninstalling
// after the taskbar was restarted. The hook library is the recording test hook, copied as
// libTrayClock.so into a folder that plays the program's own.
#include "platform/store/Registry.h"
#include "platform/desktop/SessionWindow.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"
#include "tests/support/session/SessionPeer.h"
#include "tests/trayclock/TaskbarPeer.h"
#include "trayclock/HookManager.h"
#include "trayclock/SharedData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quorvel::platform;
using namespace quorvel::trayclock;
using quorvel::test::ScopedRuntimeDir;
using quorvel::test::SessionPeer;
using quorvel::test::TaskbarPeer;
using Variant = quorvel::test::TaskbarPeer::Variant;

namespace {

const QString kDefaultsKey = QStringLiteral("Software\\Quorvel\\TrayClock\\Defaults");
const QString kPositionKey = QStringLiteral("Software\\Quorvel\\TrayClock\\Position");

class HookManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(quorvel::test::recordingHookPath(), program.filePath(kHookLibraryFileName)));
        ASSERT_TRUE(mainWindow.create(QStringLiteral("TQuorvelMainDlg")).ok());
    }
    // The library's report keys, as a previous run of the library left them.
    void storeReports()
    {
        for (const QString &key : {kDefaultsKey, kPositionKey}) {
            auto k = Registry::current().createKey(HKEY_CURRENT_USER, key, KEY_ALL_ACCESS);
            ASSERT_TRUE(k.has_value());
            ASSERT_TRUE(k->setValue(RegValue::dword(QStringLiteral("Left"), 1)).ok());
        }
    }
    bool reportsStored() { return Registry::current().keyExists(HKEY_CURRENT_USER, kDefaultsKey) && Registry::current().keyExists(HKEY_CURRENT_USER, kPositionKey); }
    bool reportsGone() { return !Registry::current().keyExists(HKEY_CURRENT_USER, kDefaultsKey) && !Registry::current().keyExists(HKEY_CURRENT_USER, kPositionKey); }

    // Nothing of a failed install is left: no hook in the host, no mapping, no clock window.
    void expectCleanedUp(HookManager &manager, TaskbarPeer *taskbar)
    {
        EXPECT_FALSE(manager.IsHookInstalled());
        EXPECT_EQ(manager.clockWindow(), 0u);
        EXPECT_FALSE(manager.PostToClockWindow(WM_USER, 0, 0));
        EXPECT_EQ(OpenFileMappingA(kSharedMemoryName).status().code, KernelObjectError::NotFound);
        if (taskbar && taskbar->peer().waitFor(QStringLiteral("host-hook installed"), 0)) {
            EXPECT_TRUE(taskbar->peer().waitFor(QStringLiteral("host-hook removed")).has_value());
        }
    }

    ScopedRuntimeDir runtime;
    quorvel::test::ScopedUserDirs user;
    QTemporaryDir program;
    SessionWindow mainWindow;
};

} // namespace

TEST_F(HookManagerTest, LoadingTakesTheLibraryFromTheProgramsFolderOnly)
{
    HookManager manager(program.path());
    EXPECT_EQ(manager.UnloadHookLibrary(), HookResult::NothingToUnload);
    EXPECT_EQ(manager.LoadHookLibrary(), HookResult::Done);
    EXPECT_TRUE(manager.IsLibraryLoaded());
    EXPECT_EQ(manager.LoadHookLibrary(), HookResult::AlreadyLoaded);
    EXPECT_EQ(manager.UnloadHookLibrary(), HookResult::Done);
    EXPECT_FALSE(manager.IsLibraryLoaded());
    EXPECT_EQ(manager.UnloadHookLibrary(), HookResult::NothingToUnload);

    // Reachable through the search path and the current folder, but not in the program's
    // folder: never loaded.
    QTemporaryDir elsewhere, empty;
    ASSERT_TRUE(QFile::copy(quorvel::test::recordingHookPath(), elsewhere.filePath(kHookLibraryFileName)));
    quorvel::test::ScopedEnv searchPath("LD_LIBRARY_PATH", QFile::encodeName(elsewhere.path()).constData());
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    HookManager bare(empty.path());
    EXPECT_EQ(bare.LoadHookLibrary(), HookResult::LibraryNotLoadable);
    HookManager relative(QStringLiteral("."));
    EXPECT_EQ(relative.LoadHookLibrary(), HookResult::LibraryNotLoadable);
    QDir::setCurrent(oldCurrent);
    EXPECT_FALSE(bare.IsLibraryLoaded());

    // Without the export: 3, and the library is unloaded again.
    QTemporaryDir hookless;
    ASSERT_TRUE(QFile::copy(quorvel::test::hooklessLibraryPath(), hookless.filePath(kHookLibraryFileName)));
    HookManager noExport(hookless.path());
    EXPECT_EQ(noExport.LoadHookLibrary(), HookResult::NoHookExport);
    EXPECT_FALSE(noExport.IsLibraryLoaded());
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains(QFile::encodeName(hookless.path())));
}

TEST_F(HookManagerTest, InstallingWritesTheRecordAndWakesTheLibraryInTheTaskbarsThread)
{
    storeReports();
    TaskbarPeer taskbar;
    HookManager manager(program.path());
    EXPECT_EQ(manager.InstallHook(mainWindow.handle()), HookResult::LibraryNotLoaded);
    ASSERT_EQ(manager.LoadHookLibrary(), HookResult::Done);
    EXPECT_TRUE(reportsStored()) << "codes 5 and 6 change nothing";
    ASSERT_EQ(manager.InstallHook(mainWindow.handle()), HookResult::Done);
    EXPECT_TRUE(manager.IsHookInstalled());
    EXPECT_EQ(manager.clockWindow(), taskbar.clock());
    EXPECT_TRUE(reportsGone());
    const auto hook = taskbar.peer().waitFor(QStringLiteral("host-hook installed"));
    ASSERT_TRUE(hook.has_value());

    // The record, read as the library reads it.
    SessionPeer reader;
    const auto hex = reader.command(QStringLiteral("read-mapping QuorvelMMF"), QStringLiteral("bytes"));
    ASSERT_TRUE(hex.has_value());
    const QByteArray bytes = QByteArray::fromHex(hex->toLatin1());
    ASSERT_EQ(bytes.size(), 17);
    const auto record = decodeSharedRecord(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(*record, (SharedRecord{hook->toUInt(), mainWindow.handle(), taskbar.clock(),
                                     static_cast<std::uint32_t>(QFileInfo(QCoreApplication::applicationFilePath()).size()), kSharedRecordMarker}));

    // The taskbar lays out again; the library runs on WM_NULL in the taskbar's process.
    EXPECT_EQ(taskbar.messagesOf(taskbar.taskbar(), 1), QStringList{QStringLiteral("%1 0 0").arg(WM_SIZE)});
    EXPECT_EQ(taskbar.messagesOf(taskbar.clock(), 1), QStringList{QStringLiteral("0 0 0")});
    EXPECT_TRUE(taskbar.peer().hooked(1).contains(QStringLiteral("%1 0 0 0").arg(taskbar.clock())));

    EXPECT_EQ(manager.InstallHook(mainWindow.handle()), HookResult::AlreadyInstalled);
    EXPECT_TRUE(manager.PostToClockWindow(0x0415, 0, 0));
    EXPECT_EQ(taskbar.messagesOf(taskbar.clock(), 2).value(1), QStringLiteral("1045 0 0"));
}

TEST_F(HookManagerTest, UninstallingReleasesTheClockThenLaysTheTaskbarOut)
{
    TaskbarPeer taskbar;
    HookManager manager(program.path());
    EXPECT_EQ(manager.UninstallHook(), HookResult::NoHookInstalled);
    ASSERT_EQ(manager.LoadHookLibrary(), HookResult::Done);
    ASSERT_EQ(manager.InstallHook(mainWindow.handle()), HookResult::Done);
    ASSERT_TRUE(taskbar.peer().waitFor(QStringLiteral("host-hook installed")).has_value());
    ASSERT_EQ(manager.UninstallHook(), HookResult::Done);
    EXPECT_EQ(taskbar.messagesOf(taskbar.clock(), 3),
              (QStringList{QStringLiteral("0 0 0"), QStringLiteral("%1 102 0").arg(WM_COMMAND), QStringLiteral("%1 0 0").arg(WM_TIMER)}));
    // The library saw both commands before the hook went.
    const QStringList hooked = taskbar.peer().hooked(4).filter(QRegularExpression(QStringLiteral("^%1 ").arg(taskbar.clock())));
    EXPECT_EQ(hooked, (QStringList{QStringLiteral("%1 0 0 0").arg(taskbar.clock()), QStringLiteral("%1 %2 102 0").arg(taskbar.clock()).arg(WM_COMMAND),
                                   QStringLiteral("%1 %2 0 0").arg(taskbar.clock()).arg(WM_TIMER)}));
    EXPECT_TRUE(taskbar.peer().waitFor(QStringLiteral("host-hook removed")).has_value());
    EXPECT_EQ(taskbar.messagesOf(taskbar.taskbar(), 3),
              (QStringList{QStringLiteral("%1 0 0").arg(WM_SIZE), QStringLiteral("%1 0 0").arg(WM_SIZE), QStringLiteral("%1 1 0").arg(WM_PAINT)}));
    expectCleanedUp(manager, nullptr);
    EXPECT_FALSE(manager.PostToClockWindow(0x0418, 0, 0));
    // Unloading uninstalls first.
    ASSERT_EQ(manager.InstallHook(mainWindow.handle()), HookResult::Done);
    EXPECT_EQ(manager.UnloadHookLibrary(), HookResult::Done);
    EXPECT_FALSE(manager.IsHookInstalled());
    EXPECT_EQ(taskbar.messagesOf(taskbar.clock(), 6).size(), 6);
}

TEST_F(HookManagerTest, EachFailedInstallGivesItsCodeAndLeavesNothingBehind)
{
    struct Case {
        const char *name;
        std::optional<Variant> taskbar; // none: no taskbar at all
        QString taskbarClass;
        bool otherHoldsMapping;
        bool viewFails;
        HookResult code;
        bool reportsDeleted; // the step before the hook was reached
    };
    const QString bar = QStringLiteral("Shell_TrayWnd");
    const Case cases[] = {
        {"no taskbar", std::nullopt, bar, false, false, HookResult::NoTaskbar, false},
        {"a window of a look-alike class", Variant::Complete, QStringLiteral("Shell_TrayWnd2"), false, false, HookResult::NoTaskbar, false},
        {"a taskbar without a clock window", Variant::NoClockWindow, bar, false, false, HookResult::NoClockWindow, false},
        {"a taskbar whose thread has ended", Variant::EndedThread, bar, false, false, HookResult::NoTaskbarThread, false},
        {"a taskbar that hosts no hooks", Variant::NoHookHost, bar, false, false, HookResult::HookNotSet, true},
        {"another process holds QuorvelMMF", Variant::Complete, bar, true, false, HookResult::MappingNotCreated, true},
        {"the mapping cannot be viewed", Variant::Complete, bar, false, true, HookResult::MappingNotViewed, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeReports();
        std::optional<TaskbarPeer> taskbar;
        if (c.taskbar)
            taskbar.emplace(*c.taskbar, c.taskbarClass);
        std::optional<SessionPeer> holder;
        if (c.otherHoldsMapping) {
            holder.emplace();
            ASSERT_EQ(holder->command(QStringLiteral("mapping QuorvelMMF 17"), QStringLiteral("mapping")), QStringLiteral("ok"));
        }
        HookManager::ViewMapper failing = [](const MappingHandle &, bool) -> Result<std::unique_ptr<MappedView>, KernelStatus> {
            return KernelStatus{KernelObjectError::Failed, QStringLiteral("no address space")};
        };
        HookManager manager(program.path(), c.viewFails ? failing : HookManager::ViewMapper(MapViewOfFile));
        ASSERT_EQ(manager.LoadHookLibrary(), HookResult::Done);
        manager.RememberClockWindow();
        EXPECT_EQ(manager.InstallHook(mainWindow.handle()), c.code);
        EXPECT_EQ(reportsGone(), c.reportsDeleted);
        if (c.otherHoldsMapping) {
            EXPECT_FALSE(manager.IsHookInstalled());
            EXPECT_EQ(manager.clockWindow(), 0u);
            EXPECT_TRUE(taskbar->peer().waitFor(QStringLiteral("host-hook removed")).has_value());
            continue;
        }
        expectCleanedUp(manager, taskbar ? &*taskbar : nullptr);
        if (taskbar && taskbar->clock()) {
            EXPECT_TRUE(taskbar->messagesOf(taskbar->clock(), 0, 0).isEmpty()) << "a failed install sends the clock nothing";
        }
    }
}

TEST_F(HookManagerTest, UninstallingAfterTheTaskbarRestartedSkipsTheOldClockAndLaysOutTheNewTaskbar)
{
    HookManager manager(program.path());
    ASSERT_EQ(manager.LoadHookLibrary(), HookResult::Done);
    {
        TaskbarPeer first;
        ASSERT_EQ(manager.InstallHook(mainWindow.handle()), HookResult::Done);
        first.peer().kill();
    }
    EXPECT_FALSE(manager.PostToClockWindow(0x0415, 0, 0)) << "posts to the old clock window report false";
    TaskbarPeer second;
    EXPECT_EQ(manager.UninstallHook(), HookResult::Done);
    EXPECT_FALSE(manager.IsHookInstalled());
    EXPECT_EQ(manager.clockWindow(), 0u);
    EXPECT_TRUE(second.messagesOf(second.clock(), 0, 300).isEmpty()) << "the new clock window never had the hook";
    EXPECT_EQ(second.messagesOf(second.taskbar(), 2),
              (QStringList{QStringLiteral("%1 0 0").arg(WM_SIZE), QStringLiteral("%1 1 0").arg(WM_PAINT)}));
    // The mapping is closed: the next install makes it anew.
    ASSERT_EQ(manager.InstallHook(mainWindow.handle()), HookResult::Done);
    EXPECT_EQ(manager.clockWindow(), second.clock());
}
