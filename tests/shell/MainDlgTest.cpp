// The hidden main window on a real desktop: its menu, its messages (posted through the
// session's windows as other processes post them), its triggers, copy-to-clipboard read back
// with xclip, closing and the end of the session.
#include "shell/QuorvelMainDlg.h"

#include "options/ProgramOptions.h"
#include "options/ProgramRequests.h"
#include "options/SyncOptions.h"
#include "options/TextElementOptions.h"
#include "platform/net/DialUpWatcher.h"
#include "platform/store/Registry.h"
#include "platform/desktop/SelectionKeeper.h"
#include "platform/desktop/SessionWindow.h"
#include "settings/SettingsRoot.h"
#include "shell/OnDemandWindows.h"
#include "shell/TaskbarHook.h"
#include "strings/ActiveParts.h"
#include "strings/Localization.h"
#include "tests/support/TestEnv.h"
#include "tests/support/desktop/DesktopSession.h"

#include <QAction>
#include <QProcess>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace quorvel;
using namespace quorvel::actions;
using namespace quorvel::shell;
using namespace std::chrono;
using quorvel::test::desktop;

namespace {

// What the window asked of the hook and of the on-demand windows, in order.
struct Journal {
    QStringList events;
    void add(const QString &e) { events << e; }
};

class RecordingHook : public TaskbarHook {
public:
    explicit RecordingHook(Journal &j) : m_journal(j) {}
    int installCode = 0;
    HWND installedFor = 0;
    int loadHookLibrary() override { return 0; }
    int installHook(quint32 mainWindow) override
    {
        installedFor = mainWindow;
        m_journal.add(QStringLiteral("install"));
        return installCode;
    }
    void unloadHookLibrary() override { m_journal.add(QStringLiteral("unload")); }
    void rememberClockWindow() override { m_journal.add(QStringLiteral("remember")); }
    bool postToClockWindow(quint32 message, quint64 wParam) override
    {
        m_journal.add(QStringLiteral("post %1").arg(message, 0, 16) + (wParam ? QStringLiteral(" %1").arg(wParam) : QString()));
        return true;
    }

private:
    Journal &m_journal;
};

class RecordingWindows : public OnDemandWindows {
public:
    explicit RecordingWindows(Journal &j) : m_journal(j) {}
    void showPreferences() override { m_journal.add(QStringLiteral("preferences")); }
    void showCalendar() override { m_journal.add(QStringLiteral("calendar")); }
    void showDeskClock() override { m_journal.add(QStringLiteral("deskclock")); }
    void showManualAdjust() override { m_journal.add(QStringLiteral("manualadjust")); }
    void checkForUpdates(bool silent) override { m_journal.add(silent ? QStringLiteral("update silent") : QStringLiteral("update")); }
    void trayClockDefaultsChanged() override { m_journal.add(QStringLiteral("defaults")); }
    void freeAll() override { m_journal.add(QStringLiteral("free")); }

private:
    Journal &m_journal;
};

class MainDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        ASSERT_TRUE(settings::InitializeSettings().ok());
        m_dlg.emplace(m_hook, m_windows);
        ASSERT_TRUE(m_dlg->CreateHandle().ok());
        m_dlg->StartAutomaticSync = [this] { m_journal.add(QStringLiteral("sync")); };
        m_dlg->CurrentTimeOfDay = [this] { return m_now; };
        m_dlg->ShowMessage = [this](TQuorvelMainDlg::MessageKind, const QString &text) { m_journal.add(QStringLiteral("message ") + text); };
        QObject::connect(&*m_dlg, &TQuorvelMainDlg::closed, [this] { m_journal.add(QStringLiteral("closed")); });
    }
    void TearDown() override
    {
        m_dlg.reset();
        strings::SetLoaderMode(false);
        while (settings::SettingsInitialized())
            settings::FinalizeSettings();
    }

    // Posts as another process would and waits for the window's loop to deliver it.
    void post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        ASSERT_TRUE(platform::PostMessage(m_dlg->Handle(), message, wParam, lParam));
        QTest::qWait(100);
    }
    QStringList takeEvents() { return std::exchange(m_journal.events, {}); }
    options::TSyncAutomationOptions &automation() { return *settings::SyncEngineOptions().AutomationOptions; }

    test::ScopedUserDirs m_dirs;
    QTemporaryDir m_runtime;
    test::ScopedEnv m_runtimeEnv{"XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit().constData()};
    Journal m_journal;
    RecordingHook m_hook{m_journal};
    RecordingWindows m_windows{m_journal};
    std::optional<TQuorvelMainDlg> m_dlg;
    TimeOfDay m_now = hours(12);
};

TEST_F(MainDlgTest, PopupMenuHoldsItsItemsInOrderWithTheirTexts)
{
    struct Item {
        const char *name;
        int textId;  // 0: separator
    };
    const Item top[] = {{"miShowCalendar", 23001},     {"miShowDesktopClock", 23002}, {"miExecuteCTCFunction", 23003},
                        {"miAdjustDateTime", 23004},   {"miSeparator1", 0},           {"miCheckForUpdates", 23011},
                        {"miAbout", 23008},            {"miShowPreferencesDialog", 23009}, {"miSeparator2", 0},
                        {"miExit", 23010}};
    const QList<QAction *> actions = m_dlg->PopupMenu1->actions();
    ASSERT_EQ(actions.size(), int(std::size(top)));
    for (int i = 0; i < actions.size(); ++i) {
        QAction *a = actions[i];
        const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
        EXPECT_EQ(name, QLatin1String(top[i].name)) << i;
        EXPECT_EQ(a->isSeparator(), top[i].textId == 0) << i;
        if (top[i].textId) {
            EXPECT_EQ(a->text(), strings::GetLocalizedString(top[i].textId)) << i;
        }
    }
    QMenu *adjust = actions[3]->menu();
    ASSERT_NE(adjust, nullptr);
    QStringList sub;
    for (QAction *a : adjust->actions())
        sub << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(sub, (QStringList{QStringLiteral("miAdjustDateTimeUsingCP=via Control Panel"),
                                QStringLiteral("miAdjustDateTimeUsingITS1=via Internet (in Automatic Mode)"),
                                QStringLiteral("miAdjustDateTimeUsingITS2=via Internet (in Manual Mode)")}));
}

// Menu texts of a language file that would not be used (an escape that cannot be decoded,
// a placeholder the built-in text lacks) are the built-in ones: the window is still made.
TEST_F(MainDlgTest, MenuTextsThatWouldNotBeUsedAreTheBuiltInOnes)
{
    m_dlg.reset();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("German.lng")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Common]\n23001=Kalender \\400\n23008=\xc3\x9c" "ber %s\n23009=Einstellungen\n");
    file.close();
    ASSERT_TRUE(strings::LoadLanguageFile(file.fileName()));
    m_dlg.emplace(m_hook, m_windows);
    const auto caption = [&](const char *name) {
        for (const QAction *a : m_dlg->PopupMenu1->actions())
            if (a->objectName() == QLatin1String(name))
                return a->text();
        return QStringLiteral("(no such item)");
    };
    EXPECT_EQ(caption("miShowCalendar"), QStringLiteral("Show Calendar"));
    EXPECT_EQ(caption("miAbout"), QStringLiteral("About ..."));
    EXPECT_EQ(caption("miShowPreferencesDialog"), QStringLiteral("Einstellungen"));
}

// The program's own boxes: titled with its name, a failure with the warning icon, one box per
// kind (a second request puts its text in the open one), and none holds up the handler.
TEST_F(MainDlgTest, MessagesAreOneBoxPerKindThatNeverBlocks)
{
    m_dlg.reset();
    m_dlg.emplace(m_hook, m_windows);  // with its own message boxes
    ASSERT_TRUE(m_dlg->CreateHandle().ok());
    const auto boxes = [] {
        QList<QMessageBox *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                shown << box;
        return shown;
    };
    for (int code : {5, 7, 7})
        m_dlg->HandleMessage(UM_HOOKERROR, WPARAM(code), 0);
    m_dlg->PerformAction(paAbout);
    m_dlg->PerformAction(paAbout);
    QApplication::processEvents();
    const QList<QMessageBox *> shown = boxes();
    ASSERT_EQ(shown.size(), 2);
    for (const QMessageBox *box : shown) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Quorvel"));
        EXPECT_FALSE(box->isModal());
        if (box->objectName() == QLatin1String("HookErrorMessage")) {
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            EXPECT_TRUE(box->text().endsWith(QLatin1String("the layout is larger than the screen"))) << box->text().toStdString();
        } else {
            EXPECT_EQ(box->icon(), QMessageBox::Information) << box->objectName().toStdString();
        }
    }
    m_dlg.reset();  // closes its boxes
    QApplication::processEvents();
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(MainDlgTest, MenuItemsPerformTheirActions)
{
    const std::pair<const char *, const char *> items[] = {
        {"miShowCalendar", "calendar"},          {"miShowDesktopClock", "deskclock"},
        {"miAdjustDateTimeUsingITS1", "sync"},   {"miAdjustDateTimeUsingITS2", "manualadjust"},
        {"miCheckForUpdates", "update"},         {"miShowPreferencesDialog", "preferences"},
    };
    for (const auto &[name, event] : items) {
        auto *action = m_dlg->PopupMenu1->findChild<QAction *>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        EXPECT_EQ(takeEvents(), QStringList{QLatin1String(event)}) << name;
    }
}

TEST_F(MainDlgTest, PopupMenuRequestOpensTheMenuAtThatScreenPoint)
{
    post(UM_POPUPMENU, 100, 200);
    QTRY_VERIFY_WITH_TIMEOUT(m_dlg->PopupMenu1->isVisible(), 3000);
    // Where the X server has it, not only where Qt thinks it is.
    const auto window = desktop().waitForWindow(QCoreApplication::applicationName());
    QTRY_COMPARE_WITH_TIMEOUT(m_dlg->PopupMenu1->geometry().topLeft(), QPoint(100, 200), 3000);
    const auto geometry = desktop().windowGeometry(m_dlg->PopupMenu1->winId());
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->topLeft(), QPoint(100, 200));
    (void)window;
    m_dlg->PopupMenu1->close();
}

struct MessageCase {
    UINT message;
    WPARAM wParam;
    QStringList events;
};

TEST_F(MainDlgTest, MessagesReachTheDispatcher)
{
    settings::Program().SingleClickAction = paShowDesktopClock;
    settings::Program().DoubleClickAction = paShowManualAdjustDialog;
    const MessageCase cases[] = {
        {UM_ACTION, 0, {}},
        {UM_ACTION + 1, 0, {"preferences"}},
        {UM_ACTION + 2, 0, {"calendar"}},
        {UM_ACTION + 5, 0, {"sync"}},
        {UM_ACTION + 8, 0, {"update"}},
        {UM_CLICK, 0, {"deskclock"}},
        {UM_DBLCLICK, 0, {"manualadjust"}},
        {UM_ACTIVATE, 0, {"preferences"}},
        {WM_HOTKEY, 102, {"calendar"}},
        // The id of test registrations, and ids whose low byte maps outside 0..9.
        {WM_HOTKEY, 99, {}},
        {WM_HOTKEY, 110, {}},
        // Only the low byte counts: 0x165 is 101.
        {WM_HOTKEY, 0x165, {"preferences"}},
        {UM_DEFAULTSCHANGED, 0, {"defaults"}},
        {UM_POSITIONCHANGED, 0, {}},
        {UM_HOOKERROR, 5, {"message Hook DLL Error!\nError code = 5\na background picture could not be read"}},
        {UM_HOOKERROR, 7, {"message Hook DLL Error!\nError code = 7\nthe layout is larger than the screen"}},
    };
    for (const MessageCase &c : cases) {
        post(c.message, c.wParam);
        EXPECT_EQ(takeEvents(), c.events) << std::hex << c.message << " " << c.wParam;
    }
    EXPECT_FALSE(m_dlg->IsClosed());
}

TEST_F(MainDlgTest, CreationRunsItsStepsInOrderAndTheCommandLineLast)
{
    const QString defaultsKey = options::kRootKey + QStringLiteral("TrayClock\\Defaults");
    ASSERT_TRUE(platform::Registry::current().createKey(platform::HKEY_CURRENT_USER, defaultsKey, platform::KEY_ALL_ACCESS));
    automation().AutoAdjustOnStartup = true;
    settings::Program().WebUpdateOptions->CheckForUpdatesAtStartup = true;
    EXPECT_EQ(m_dlg->Create({QStringLiteral("ABOUT"), QStringLiteral("/showcalendar"), QStringLiteral("-about")}), 0);
    const QStringList events = takeEvents();
    ASSERT_EQ(events.size(), 5) << events.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(events.mid(0, 4), (QStringList{"install", "sync", "update silent", "calendar"}));
    EXPECT_TRUE(events[4].startsWith(QLatin1String("message Quorvel"))) << events[4].toStdString();
    EXPECT_EQ(m_hook.installedFor, m_dlg->Handle());
    EXPECT_EQ(m_dlg->Tag, 1);
    EXPECT_FALSE(platform::Registry::current().keyExists(platform::HKEY_CURRENT_USER, defaultsKey));
}

TEST_F(MainDlgTest, HookThatCannotBeInstalledStopsTheCreation)
{
    m_hook.installCode = 7;
    automation().AutoAdjustOnStartup = true;
    EXPECT_EQ(m_dlg->Create({QStringLiteral("SHOWCALENDAR")}), 7);
    EXPECT_EQ(takeEvents(), QStringList{"install"});
    EXPECT_EQ(m_dlg->Tag, 0);
}

TEST_F(MainDlgTest, ExitRemovesTheHookAndClosesOnce)
{
    ASSERT_EQ(m_dlg->Create({}), 0);
    takeEvents();
    m_dlg->PopupMenu1->findChild<QAction *>(QStringLiteral("miExit"))->trigger();
    EXPECT_EQ(takeEvents(), (QStringList{"free", "unload", "closed"}));
    post(UM_EXIT);
    m_dlg->CloseMainDlg();
    EXPECT_EQ(takeEvents(), QStringList{});
}

TEST_F(MainDlgTest, OnlyARealEndOfTheSessionEndsIt)
{
    ASSERT_EQ(m_dlg->Create({}), 0);
    takeEvents();
    post(platform::WM_ENDSESSION, 0);  // the logout was cancelled
    EXPECT_EQ(takeEvents(), QStringList{});
    EXPECT_FALSE(m_dlg->IsClosed());
    post(platform::WM_ENDSESSION, 1);
    EXPECT_EQ(takeEvents(), (QStringList{"free", "unload", "closed"}));
}

TEST_F(MainDlgTest, IntervalTimerStartsRunsOnTheGridOfItsBase)
{
    automation().AutoAdjustAtRegularIntervals = true;
    automation().AutoAdjustIntervalValue = 60;
    m_now = hours(23) + minutes(30);
    m_dlg->ApplySyncTriggers();
    EXPECT_TRUE(m_dlg->Timer1.isActive());
    EXPECT_EQ(m_dlg->IntervalBase, m_now);
    // Applied again while it runs: the base stays.
    m_now = hours(23) + minutes(50);
    m_dlg->ApplySyncTriggers();
    EXPECT_EQ(m_dlg->IntervalBase, hours(23) + minutes(30));

    m_now = minutes(45);
    QTRY_COMPARE_WITH_TIMEOUT(m_journal.events, QStringList{"sync"}, 3000);
    EXPECT_EQ(m_dlg->IntervalBase, minutes(30));
    QTest::qWait(1200);  // the next tick finds 15 minutes: nothing
    EXPECT_EQ(takeEvents(), QStringList{"sync"});

    automation().AutoAdjustAtRegularIntervals = false;
    m_dlg->ApplySyncTriggers();
    EXPECT_FALSE(m_dlg->Timer1.isActive());
}

TEST_F(MainDlgTest, DialUpWatcherRunsExactlyWhenAsked)
{
    EXPECT_EQ(m_dlg->DialUpWatcher->pollInterval(), 2000);
    automation().AutoAdjustOnRASConnection = true;
    m_dlg->ApplySyncTriggers();
    EXPECT_TRUE(m_dlg->DialUpWatcher->isEnabled());
    emit m_dlg->DialUpWatcher->connected();
    EXPECT_EQ(takeEvents(), QStringList{"sync"});
    automation().AutoAdjustOnRASConnection = false;
    m_dlg->ApplySyncTriggers();
    EXPECT_FALSE(m_dlg->DialUpWatcher->isEnabled());
}

TEST_F(MainDlgTest, ImportedSettingsAreReadAgainAndTheirViewersTold)
{
    const QStringList names = settings::SettingsObjectNames();
    const auto bit = [&](const char *name) { return 1u << names.indexOf(QLatin1String(name)); };
    // What the store now says is what the program then uses.
    auto program = settings::Program().CreateSame();
    program->CopyFrom(settings::Program());
    qobject_cast<options::TProgramOptions *>(program.get())->SingleClickAction = paAbout;
    ASSERT_TRUE(program->SaveToRegistry(platform::HKEY_CURRENT_USER, settings::Program().RegistryKey()).ok());
    post(UM_SETTINGSCHANGED, bit("Program") | bit("TrayClock\\LayoutSchema"));
    EXPECT_EQ(takeEvents(), (QStringList{"post 418", "post 415"}));
    EXPECT_EQ(settings::Program().SingleClickAction, paAbout);

    auto sync = settings::SyncEngineOptions().CreateSame();
    sync->CopyFrom(settings::SyncEngineOptions());
    auto *s = qobject_cast<options::TSyncEngineOptions *>(sync.get());
    s->AutomationOptions->AutoAdjustAtRegularIntervals = true;
    s->AutomationOptions->AutoAdjustIntervalValue = 30;
    ASSERT_TRUE(sync->SaveToRegistry(platform::HKEY_CURRENT_USER, settings::SyncEngineOptions().RegistryKey()).ok());
    post(UM_SETTINGSCHANGED, bit("SyncEngine"));
    EXPECT_TRUE(m_dlg->Timer1.isActive());
}

class CopyToClipboardTest : public MainDlgTest {
protected:
    void SetUp() override
    {
        MainDlgTest::SetUp();
        auto *element = settings::CopyToClipboardSchema().CurrentAs<options::TTextElementOptions>();
        ASSERT_NE(element, nullptr);
        element->SetElementsMode(options::TTextElementOptions::emMultipleElements);
        element->DefaultTextItem->FormatString = QStringLiteral("'first line'");
        auto item = element->TextItems->CreateItem();
        qobject_cast<options::TTextItemOptions *>(item.get())->FormatString = QStringLiteral("'second'");
        ASSERT_EQ(element->TextItems->Add(std::move(item)), 0);
    }
    // Read by another client while this process serves it from its event loop.
    QString selection(const char *name)
    {
        QProcess xclip;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), desktop().display());
        xclip.setProcessEnvironment(env);
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QLatin1String(name)});
        for (int waited = 0; xclip.state() != QProcess::NotRunning && waited < 5000; waited += 20)
            QTest::qWait(20);
        return QString::fromUtf8(xclip.readAllStandardOutput());
    }
    const QString m_expected = QStringLiteral("first line\r\nsecond");
};

TEST_F(CopyToClipboardTest, PutsTheTextOnTheClipboardAndThePrimarySelection)
{
    m_dlg->PerformAction(paExecuteCopyToClipboard);
    EXPECT_EQ(selection("clipboard"), m_expected);
    EXPECT_EQ(selection("primary"), m_expected);
    EXPECT_TRUE(m_dlg->Selections().holds());
}

// In loader mode the process ends once nothing is open, but not while it still serves the
// text: another client taking both selections lets it end.
TEST_F(CopyToClipboardTest, LoaderModeStaysWhileItHoldsTheText)
{
    strings::SetLoaderMode(true);
    m_dlg->PerformAction(paExecuteCopyToClipboard);
    EXPECT_FALSE(m_dlg->IsClosed());
    EXPECT_EQ(selection("primary"), m_expected);
    QProcess takers[2];
    const char *selections[] = {"clipboard", "primary"};
    for (int i = 0; i < 2; ++i) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), desktop().display());
        takers[i].setProcessEnvironment(env);
        takers[i].start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                                  QLatin1String(selections[i]), QStringLiteral("-i")});
        ASSERT_TRUE(takers[i].waitForStarted());
        takers[i].write("other");
        takers[i].closeWriteChannel();
        if (i == 0) {
            QTest::qWait(300);
            EXPECT_FALSE(m_dlg->IsClosed()) << "the primary selection is still ours";
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_dlg->IsClosed(), 3000);
    EXPECT_FALSE(m_dlg->Selections().holds());
    for (QProcess &p : takers) {
        p.kill();
        p.waitForFinished();
    }
}

} // namespace
