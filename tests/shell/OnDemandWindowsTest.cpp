// The program's on-demand windows between real processes on a private desktop (Xvfb,
// openbox, tint2): quorvel-tray with the hook library, bin/quorvel, quorvelctl. Each request
// opens its window once; clicks on the taskbar clock perform the stored actions; Exit closes
// the windows and hands the plain clock back; in loader mode the last window ends the process.
#include "options/CalendarOptions.h"
#include "options/ProgramOptions.h"
#include "options/ProgramRequests.h"
#include "options/SettingsKeys.h"
#include "options/TrayClockOptions.h"
#include "platform/desktop/KernelObjects.h"
#include "platform/desktop/SessionWindow.h"
#include "platform/desktop/SystemAppearance.h"
#include "shell/ProcessMessages.h"
#include "tests/shell/ProgramProcess.h"
#include "tests/support/StoredOptions.h"
#include "tests/support/desktop/DesktopSession.h"
#include "tests/tray/TrayFixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using namespace options;
using actions::TProgramAction;

const QString kCalendar = QStringLiteral("Calendar");
const QString kDeskClock = QStringLiteral("Desktop Clock");
const QString kPreferences = QStringLiteral("Preferences");
const QString kManualAdjust = QStringLiteral("Manual Adjust Dialog");
const QColor kHookedBackground(200, 30, 40);

// Pixels of the hooked clock's background colour in a picture.
int hookedPixels(const QImage &shot)
{
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            n += shot.pixelColor(x, y) == kHookedBackground;
    return n;
}

class OnDemandWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(desktop().ok()) << desktop().error().toStdString();
        storeWindowSettings();
    }
    // A hooked clock that the eye (and a pixel count) tells from the plain one.
    static void storeWindowSettings()
    {
        storeOptions<TTrayClockLayoutSchema>(SettingsKey(QStringLiteral("TrayClock\\LayoutSchema")),
                                             [](TTrayClockLayoutSchema &schema) {
                                                 TClockLayoutOptions &clock = *schema.CurrentAs<TTrayClockLayoutOptions>()->DefaultClock;
                                                 clock.Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsSolidColorFill;
                                                 clock.Background->SolidColor = platform::colorValue(kHookedBackground);
                                                 schema.MarkUnsaved();
                                             });
        // The calendar stays while other windows of the program take the focus.
        storeOptions<TCalendarWindowOptions>(kCalendarWindowKey,
                                             [](TCalendarWindowOptions &w) { w.CloseWhenNotActive = false; });
    }
    void storeClickActions(TProgramAction single, TProgramAction dbl)
    {
        storeOptions<TProgramOptions>(SettingsKey(QStringLiteral("Program")), [&](TProgramOptions &program) {
            program.SingleClickAction = single;
            program.DoubleClickAction = dbl;
        });
    }
    void startBoth(const QStringList &arguments = {})
    {
        ASSERT_TRUE(p.startTray());
        ASSERT_TRUE(p.startProgram(arguments)) << p.programOutput().toStdString();
        // The hook paints the stored layout once it is in.
        ASSERT_TRUE(QTest::qWaitFor([] { return hookedPixels(trayClockShot()) > 0; }, 15000));
    }
    void doubleClickClock()
    {
        const QPoint centre = trayClockGeometry().center();
        desktop().xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
        desktop().xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    }

    ProgramProcess p;
};

TEST_F(OnDemandWindowsTest, EachRequestOpensItsWindowOnce)
{
    startBoth();
    const struct {
        const char *word;
        const QString &title;
    } cases[] = {
        {"SHOWCALENDAR", kCalendar},
        {"SHOWDESKCLOCK", kDeskClock},
        {"CONFIG", kPreferences},
        {"SHOWSYNCDIALOG", kManualAdjust},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        ASSERT_EQ(p.action(QString::fromLatin1(c.word)), 0);
        EXPECT_TRUE(p.waitForWindows(c.title, 1)) << p.windowList().toStdString();
        ASSERT_EQ(p.action(QString::fromLatin1(c.word)), 0);
        QTest::qWait(700);
        EXPECT_EQ(p.windowsTitled(c.title).size(), 1) << "a second request makes no second window";
    }
    EXPECT_TRUE(p.programRunning());
}

TEST_F(OnDemandWindowsTest, ADoubleClickOnTheTaskbarClockPerformsTheStoredAction)
{
    const struct {
        bool stored;  // false: the defaults (double click: preferences)
        const QString &opens;
    } cases[] = {{false, kPreferences}, {true, kCalendar}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.opens.toStdString());
        ProgramProcess run;  // settings of its own
        storeWindowSettings();
        if (c.stored)
            storeClickActions(actions::paNoAction, actions::paShowCalendar);
        ASSERT_TRUE(run.startTray());
        ASSERT_TRUE(run.startProgram());
        ASSERT_TRUE(QTest::qWaitFor([] { return hookedPixels(trayClockShot()) > 0; }, 15000));
        doubleClickClock();
        EXPECT_TRUE(run.waitForWindows(c.opens, 1));
        if (!c.stored)
            continue;
        EXPECT_TRUE(run.windowsTitled(kPreferences).isEmpty()) << "the stored actions replace the defaults";
        // The picture for the documentation, when asked for.
        if (const QString dir = qEnvironmentVariable("QUORVEL_SHOT_DIR"); !dir.isEmpty()) {
            QTest::qWait(500);
            EXPECT_TRUE(desktop().screenshot(dir + QStringLiteral("/calendar-from-clock.png")));
        }
    }
}

TEST_F(OnDemandWindowsTest, ExitClosesTheOpenWindowsAndThePlainClockReturns)
{
    startBoth({QStringLiteral("SHOWCALENDAR"), QStringLiteral("SHOWDESKCLOCK")});
    ASSERT_TRUE(p.waitForWindows(kCalendar, 1));
    ASSERT_TRUE(p.waitForWindows(kDeskClock, 1));
    ASSERT_EQ(p.action(QStringLiteral("EXIT")), 0);
    EXPECT_EQ(p.waitForProgramEnd(), std::optional<int>(0)) << p.programOutput().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([] { return hookedPixels(trayClockShot()) == 0; }, 5000)) << "the plain clock is back";
}

// Each box is its kind's one box, titled with the program's name; asking again raises it, and
// the program goes on answering (no modal loop per request inside the handler).
TEST_F(OnDemandWindowsTest, RepeatedAboutRequestsShowOneBoxAndTheProgramStillAnswers)
{
    startBoth();
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(p.action(QStringLiteral("ABOUT")), 0);
    EXPECT_TRUE(p.waitForWindows(QStringLiteral("Quorvel"), 1)) << p.windowList().toStdString();
    QTest::qWait(700);
    EXPECT_EQ(p.windowsTitled(QStringLiteral("Quorvel")).size(), 1) << p.windowList().toStdString();
    ASSERT_EQ(p.action(QStringLiteral("EXIT")), 0);
    EXPECT_EQ(p.waitForProgramEnd(), std::optional<int>(0)) << p.programOutput().toStdString();
}

// A loader of the test's own making: its mutex and its window, as the program looks for them.
struct FakeLoader {
    FakeLoader()
    {
        auto made = platform::CreateMutexA(shell::kLoaderMutexName);
        if (made)
            mutex = std::move(*made);
        ok = mutex && window.create(shell::kLoaderWindowClass, QStringLiteral("Loader")).ok();
    }
    std::unique_ptr<platform::MutexHandle> mutex;
    platform::SessionWindow window;
    bool ok = false;
};

TEST_F(OnDemandWindowsTest, InLoaderModeTheProcessEndsWhenItsLastWindowCloses)
{
    FakeLoader loader;
    ASSERT_TRUE(loader.ok);
    ASSERT_TRUE(p.startTray());
    ASSERT_TRUE(p.startProgram({QStringLiteral("SHOWCALENDAR"), QStringLiteral("SHOWDESKCLOCK")}));
    ASSERT_TRUE(p.waitForWindows(kCalendar, 1));
    ASSERT_TRUE(p.waitForWindows(kDeskClock, 1));
    desktop().run({"wmctrl", "-ic", QString::number(p.windowsTitled(kCalendar).first())});
    ASSERT_TRUE(p.waitForWindows(kCalendar, 0));
    QTest::qWait(1500);
    EXPECT_TRUE(p.programRunning()) << "the desktop clock is still open";
    desktop().run({"wmctrl", "-ic", QString::number(p.windowsTitled(kDeskClock).first())});
    EXPECT_EQ(p.waitForProgramEnd(), std::optional<int>(0)) << p.programOutput().toStdString();
}

} // namespace
} // namespace quorvel::test
