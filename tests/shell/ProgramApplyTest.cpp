// The program's preferences as a user edits them, with the program's own windows, main
// window and hook in this process and quorvel-tray on a private desktop: with auto-apply an
// edit of the tray clock layout reaches the clock on screen within a second, and a saved
// calendar page reaches the open calendar window.
#include "app/AppWindows.h"
#include "app/TrayClockHook.h"
#include "calendar/CalendarWindow.h"
#include "options/CalendarOptions.h"
#include "options/ProgramOptions.h"
#include "options/SettingsKeys.h"
#include "options/TrayClockOptions.h"
#include "preferences/PreferencesHost.h"
#include "preferences/PreferencesWindow.h"
#include "settings/SettingsRoot.h"
#include "shell/QuorvelMainDlg.h"
#include "tests/preferences/PreferencesFixture.h"
#include "tests/shell/ProgramProcess.h"
#include "tests/support/StoredOptions.h"
#include "tests/support/desktop/DesktopSession.h"
#include "tests/tray/TrayFixture.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using namespace options;
using preferences::PageId;

// Fixture for the preferences tests. The tray runs as a process of its own, while the hook, the
// on-demand windows and the main window live in the test process, so a test can drive widgets
// directly and judge the result by what the tray shows. main is built from hook and windows, which
// is why it is declared after them.
class ProgramApplyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body, but gtest still runs TearDown, so that must
        // cope with main being null.
        ASSERT_TRUE(desktop().ok()) << desktop().error().toStdString();
        // A clock text that does not move with time, so that only the edit changes the picture.
        storeOptions<TTrayClockLayoutSchema>(SettingsKey(QStringLiteral("TrayClock\\LayoutSchema")),
                                             [](TTrayClockLayoutSchema &schema) {
                                                 // The quotes are part of the format: they make AB
                                                 // literal text. The edit below has to land between
                                                 // them.
                                                 schema.CurrentAs<TTrayClockLayoutOptions>()->DefaultClock->FormatString =
                                                     QStringLiteral("'AB'");
                                                 schema.MarkUnsaved();
                                             });
        // The calendar stays open while the preferences have the focus.
        storeOptions<TCalendarWindowOptions>(kCalendarWindowKey,
                                             [](TCalendarWindowOptions &w) { w.CloseWhenNotActive = false; });
        // The options are stored before the tray and the in-process settings start, so that both
        // begin from the same values.
        ASSERT_TRUE(tray.startTray());
        settings::InitializeSettings();
        // Set on the loaded settings, hence after InitializeSettings, and before a test opens the
        // preferences.
        settings::Program().AdditionalProgramOptions->AutoApplyChanges = true;
        main = std::make_unique<shell::TQuorvelMainDlg>(hook, windows);
        ASSERT_TRUE(main->CreateHandle().ok());
        ASSERT_EQ(hook.loadHookLibrary(), 0);
        ASSERT_EQ(main->Create({}), 0);
    }
    void TearDown() override
    {
        // The main window goes first, while the settings, the hook and the windows it was made
        // with still exist.
        main.reset();
        settings::FinalizeSettings();
    }
    preferences::TForm_Preferences *preferencesWindow()
    {
        windows.showPreferences();
        return windows.preferencesHost()->window();
    }

    ProgramProcess tray;
    app::TrayClockHook hook{binDir()};
    app::AppWindows windows;
    std::unique_ptr<shell::TQuorvelMainDlg> main;
};

TEST_F(ProgramApplyTest, WithAutoApplyALayoutEditChangesTheClockOnScreenWithinASecond)
{
    QImage before;
    // Two shots 300 ms apart must be equal before the picture counts as the starting point.
    // Otherwise the hooked clock's first painting could pass for the effect of the edit.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        before = trayClockShot();
        QTest::qWait(300);
        return !before.isNull() && differingPixels(before, trayClockShot()) == 0;
    }, 15000)) << "the hooked clock settles";
    preferences::TForm_Preferences *window = preferencesWindow();
    ASSERT_NE(window, nullptr);
    window->selectPage(PageId::TrayClock);
    auto *edit = child<QLineEdit>(window->page(PageId::TrayClock), "edtFormatString");
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->text(), QStringLiteral("'AB'"));
    edit->setFocus();
    // In 'AB' position 3 lies between B and the closing quote, so typing WW gives 'ABWW'. At the
    // end of the text the letters would fall outside the literal.
    edit->setCursorPosition(3);
    QElapsedTimer sinceEdit;
    QTest::keyClicks(edit, QStringLiteral("WW"));
    // Started after the key clicks return, so the limit covers the way from the finished edit to
    // the screen and not the typing.
    sinceEdit.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return differingPixels(before, trayClockShot()) != 0; }, 1000))
        << "the clock on screen did not change";
    EXPECT_LT(sinceEdit.elapsed(), 1000);
    // The edit must have reached the stored layout too, not just the picture.
    EXPECT_EQ(storedOptions<TTrayClockLayoutSchema>(SettingsKey(QStringLiteral("TrayClock\\LayoutSchema")))
                  ->CurrentAs<TTrayClockLayoutOptions>()->DefaultClock->FormatString,
              QStringLiteral("'ABWW'"));
}

TEST_F(ProgramApplyTest, TheCalendarWindowFollowsASavedCalendarPage)
{
    windows.showCalendar();
    // A QPointer becomes null when its window is destroyed, so a calendar that was closed and made
    // again cannot be mistaken for the one shown here.
    const QPointer<calendar::TForm_Calendar> shown = calendar::CalendarWindow();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    // Taken before the page is changed, as the measure for the wider year view.
    const QSize single = shown->size();
    preferences::TForm_Preferences *window = preferencesWindow();
    window->selectPage(PageId::Calendar);
    choose(child<QComboBox>(window->page(PageId::Calendar), "cbCalendarType"), TCalendarOptions::micYear);
    QTRY_VERIFY_WITH_TIMEOUT(shown && shown->size().width() > 2 * single.width(), 2000);
    EXPECT_EQ(calendar::CalendarWindow(), shown) << "refreshed, not made again";
    EXPECT_EQ(settings::CalendarSchema().CurrentAs<TCalendarOptions>()->MonthsInCal, TCalendarOptions::micYear);
}

} // namespace
} // namespace quorvel::test
