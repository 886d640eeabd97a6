// quorvel-tray with the hook library installed by the test, which plays the program's main
// window, on a private desktop (Xvfb, openbox, tint2): the clock on screen is what quorvelctl
// renders for the same moment, a stored change and 0x0415 repaint it, clicks on the clock and
// on its tray icon reach the main window, uninstalling brings the plain clock back, twenty
// cycles leave the host as it was, and libraries that fail or paint badly never take the
// host down.
#include "options/MessageCodes.h"
#include "options/SettingsKeys.h"
#include "options/TrayClockOptions.h"
#include "platform/desktop/Hooks.h"
#include "platform/desktop/SystemAppearance.h"
#include "tests/support/desktop/DesktopSession.h"
#include "tests/support/session/SessionPeer.h"
#include "tests/tray/TrayFixture.h"
#include "trayclock/hooklib/HookMessages.h"

#include <QTest>
#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using namespace options;
using namespace trayclock::hooklib;

class TrayHookTest : public ::testing::Test {
protected:
    TrayHookTest()
    {
        clock().FormatString = QStringLiteral("HH:mm:ss");
        clock().Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsSolidColorFill;
        clock().Background->SolidColor = platform::colorValue(QColor(200, 30, 40));
        clock().InternalBorder->BorderStyle = TTrayClockBorderOptions::bsEqual;
        clock().InternalBorder->GeneralVal = 3;
    }

    TTrayClockLayoutOptions &tray() { return *layout->CurrentAs<TTrayClockLayoutOptions>(); }
    TClockLayoutOptions &clock() { return *tray().DefaultClock; }
    void store()
    {
        layout->MarkUnsaved();
        ASSERT_TRUE(layout->Save().ok());
    }
    void startInstalled()
    {
        store();
        ASSERT_TRUE(f.startTray()) << f.trayOutput().toStdString();
        ASSERT_EQ(f.install(), trayclock::HookResult::Done);
        ASSERT_TRUE(f.waitFor(UM_POSITIONCHANGED));
    }
    bool showsStoredLayout() { return f.showsStoredLayout(); }
    // The hook library set on the taskbar's thread by another process; 0 when refused.
    platform::HHOOK hookFrom(SessionPeer &peer)
    {
        const auto hook = peer.command(QStringLiteral("hook %1 TrayHookProc %2")
                                           .arg(f.libraryPath())
                                           .arg(platform::GetWindowThreadProcessId(f.taskbarWindow())),
                                       QStringLiteral("hook"));
        return hook ? hook->toUInt() : 0;
    }
    QColor clockColour() { return f.clockColour(); }

    TrayFixture f;
    std::unique_ptr<TTrayClockLayoutSchema> layout = TZintOptions::CreateAt<TTrayClockLayoutSchema>(
        platform::HKEY_CURRENT_USER, SettingsKey(QStringLiteral("TrayClock\\LayoutSchema")));
};

TEST_F(TrayHookTest, TheClockOnScreenIsTheStoredLayoutAsQuorvelctlRendersIt)
{
    startInstalled();
    ASSERT_TRUE(f.waitFor(UM_DEFAULTSCHANGED));
    EXPECT_TRUE(showsStoredLayout());
    EXPECT_EQ(clockColour(), QColor(200, 30, 40));
    EXPECT_TRUE(desktop().workArea().contains(f.clockGeometry())) << "clear of the panel";
}

TEST_F(TrayHookTest, TwoClocksOverTheLayoutsGradientShowAsRenderedSecondAfterSecond)
{
    tray().ClocksMode = TTrayClockLayoutOptions::cmMultipleClock;
    tray().Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsGradientFill;
    tray().Background->GradientColor1 = platform::colorValue(QColor(30, 60, 120));
    tray().Background->GradientColor2 = platform::colorValue(QColor(90, 140, 200));
    clock().Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsNone;
    auto second = TZintOptions::Create<TClockLayoutOptions>();
    second->FormatString = QStringLiteral("ddd HH:mm:ss");
    second->EnableTimeZone = true;
    second->TimeZoneName = QStringLiteral("Tokyo Standard Time");
    tray().Clocks->Add(std::move(second));
    startInstalled();
    ASSERT_TRUE(f.waitFor(UM_DEFAULTSCHANGED));
    EXPECT_TRUE(showsStoredLayout());
    QTest::qWait(1200);  // the texts of another second
    EXPECT_TRUE(showsStoredLayout());
}

TEST_F(TrayHookTest, AStoredChangeShowsAfter0x0415)
{
    startInstalled();
    ASSERT_TRUE(QTest::qWaitFor([&] { return clockColour() == QColor(200, 30, 40); }, 5000));
    clock().Background->SolidColor = platform::colorValue(QColor(20, 160, 40));
    clock().FormatString = QStringLiteral("HH:mm:ss~|~dddd");
    store();
    QTest::qWait(1500);
    EXPECT_EQ(clockColour(), QColor(200, 30, 40)) << "stored alone, nothing changes";
    ASSERT_TRUE(platform::PostMessage(f.clockWindow(), UM_LAYOUTCHANGED, 0, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return clockColour() == QColor(20, 160, 40); }, 5000));
    EXPECT_TRUE(showsStoredLayout());
}

TEST_F(TrayHookTest, ClicksDoubleClicksAndTheContextClickReachTheMainWindow)
{
    startInstalled();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.trayIconGeometry().isEmpty(); }, 5000)) << "no tray icon";
    // On the clock itself, and on its icon in the panel's tray, whose clicks are the clock's.
    for (const QRect &target : {f.clockGeometry(), f.trayIconGeometry()}) {
        const QPoint at = target.center();
        SCOPED_TRACE(testing::Message() << "at " << at.x() << "," << at.y());
        f.received().clear();
        ASSERT_EQ(desktop().xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}), 0);
        ASSERT_EQ(desktop().xdotool({"click", "1"}), 0);
        EXPECT_TRUE(f.waitFor(actions::UM_CLICK));
        QTest::qWait(600);  // a press sooner would make a double click with the click before
        f.received().clear();
        ASSERT_EQ(desktop().xdotool({"click", "--repeat", "2", "--delay", "60", "1"}), 0);
        EXPECT_TRUE(f.waitFor(actions::UM_DBLCLICK));
        QTest::qWait(800);
        for (const Message &m : f.received())
            EXPECT_NE(m.message, actions::UM_CLICK) << "a double click is not also a click";
        ASSERT_EQ(desktop().xdotool({"click", "3"}), 0);
        const auto popup = f.waitFor(UM_POPUPMENU);
        ASSERT_TRUE(popup);
        EXPECT_EQ(int(popup->wParam), at.x());
        EXPECT_EQ(int(popup->lParam), at.y());
        QTest::qWait(600);  // the next target's first click is no double click with this one
    }
}

TEST_F(TrayHookTest, AfterUninstallingThePlainClockIsBack)
{
    store();
    ASSERT_TRUE(f.startTray());
    const QRect plainPlace = f.clockGeometry();
    const QImage plain = settledTrayClockShot();
    ASSERT_FALSE(plain.isNull()) << "the plain clock settles";
    ASSERT_EQ(f.install(), trayclock::HookResult::Done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.clockGeometry() != plainPlace; }, 5000));
    ASSERT_EQ(f.uninstall(), trayclock::HookResult::Done);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.clockGeometry() == plainPlace; }, 5000));
    // The plain clock shows the minute: a shot in another minute is taken again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return differingPixels(f.clockShot(), plain) == 0; }, 61000));
}

TEST_F(TrayHookTest, TwentyInstallCyclesLeaveTheHostRunningWithItsPlainClock)
{
    store();
    ASSERT_TRUE(f.startTray());
    const QRect plainPlace = f.clockGeometry();
    for (int i = 0; i < 20; ++i) {
        f.received().clear();
        ASSERT_EQ(f.install(), trayclock::HookResult::Done) << "cycle " << i;
        ASSERT_TRUE(f.waitFor(UM_DEFAULTSCHANGED)) << "cycle " << i;
        ASSERT_EQ(f.uninstall(), trayclock::HookResult::Done) << "cycle " << i;
    }
    QTest::qWait(500);
    ASSERT_TRUE(f.trayRunning()) << f.trayOutput().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.clockGeometry() == plainPlace; }, 5000));
    const QImage shot = f.clockShot();
    EXPECT_EQ(shot.pixelColor(1, shot.height() / 2), QColor::fromRgba(uint(platform::colorValue(QColor(0xEF, 0xEF, 0xEF)))))
        << "the plain clock's button face, not the layout's red";
}

TEST_F(TrayHookTest, AHookWhoseProgramEndsWithoutUnhookingLeavesThePlainClock)
{
    store();
    ASSERT_TRUE(f.startTray());
    const QRect plainPlace = f.clockGeometry();
    // Another process sets the hook and dies without a word; this one wrote the record.
    SessionPeer program;
    const platform::HHOOK hook = hookFrom(program);
    ASSERT_NE(hook, 0u);
    ASSERT_TRUE(f.wake(hook));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.clockGeometry() != plainPlace; }, 5000));
    program.kill();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.clockGeometry() == plainPlace; }, 5000));
    QTest::qWait(300);
    EXPECT_TRUE(f.trayRunning()) << f.trayOutput().toStdString();
}

// A second hook, set by a session peer that then dies: the host removes that hook, and the
// painter of the program's own hook stays.
TEST_F(TrayHookTest, AnotherProcessesHookEndingLeavesTheProgramsPainter)
{
    store();
    ASSERT_TRUE(f.startTray()) << f.trayOutput().toStdString();
    const QRect plainPlace = f.clockGeometry();
    ASSERT_EQ(f.install(), trayclock::HookResult::Done);
    ASSERT_TRUE(f.waitFor(UM_POSITIONCHANGED));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.clockGeometry() != plainPlace; }, 5000));
    const QRect hookedPlace = f.clockGeometry();
    SessionPeer peer;
    ASSERT_NE(hookFrom(peer), 0u);
    peer.kill();
    // The host notices the end of the peer at once; give it time to act on it.
    QTest::qWait(1000);
    ASSERT_TRUE(f.trayRunning()) << f.trayOutput().toStdString();
    EXPECT_EQ(f.clockGeometry(), hookedPlace);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsStoredLayout(); }, 5000));
}

TEST_F(TrayHookTest, AHookLibraryThatFailsToLoadLeavesTheHostRunning)
{
    store();
    ASSERT_TRUE(f.startTray());
    QTemporaryDir dir;
    QFile fake(dir.filePath(QStringLiteral("libTrayClock.so")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("\x7f" "ELF but no more");
    fake.close();
    const platform::DWORD thread = platform::GetWindowThreadProcessId(f.taskbarWindow());
    for (const QString &library : {fake.fileName(), dir.filePath(QStringLiteral("missing.so"))})
        EXPECT_EQ(platform::SetWindowsHookExA(platform::WH_CALLWNDPROC, library, QStringLiteral("TrayHookProc"), thread), 0u)
            << library.toStdString();
    QTest::qWait(300);
    ASSERT_TRUE(f.trayRunning()) << f.trayOutput().toStdString();
    ASSERT_EQ(f.install(), trayclock::HookResult::Done) << "the real library still installs";
    EXPECT_TRUE(f.waitFor(UM_DEFAULTSCHANGED));
}

TEST_F(TrayHookTest, AMalformedPictureIsReportedAndTheHostGoesOn)
{
    QTemporaryDir dir;
    QFile bad(dir.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("\x89PNG\r\n\x1a\n this is no picture");
    bad.close();
    tray().Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsPicture;
    tray().Background->PictureFilename = bad.fileName();
    startInstalled();
    const auto error = f.waitFor(UM_HOOKERROR);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->wParam, platform::WPARAM(HookError::Picture));
    QTest::qWait(1200);
    EXPECT_TRUE(f.trayRunning());
    EXPECT_EQ(clockColour(), QColor(200, 30, 40)) << "the clock itself is still painted";
}

} // namespace
} // namespace quorvel::test
