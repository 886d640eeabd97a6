/*
 * Turns clicks, hotkeys, menu choices, posted messages and timer ticks into the program's actions,
 * and passes changed settings on to whatever shows them. Messages enter through HandleMessage and
 * most user requests end in PerformAction, while saved or reloaded settings go through
 * OptionsSaved. The order of calls is construction, CreateHandle, then Create, because the hook
 * and the hotkeys are given the window's handle. CloseMainDlg takes everything down once, guarded
 * by m_closed, and the destructor calls it too. In loader mode no hook is installed and no panel
 * pictures are made, and an idle window closes itself.
 */
#include "shell/QuorvelMainDlg.h"

#include "options/ProgramOptions.h"
#include "options/ProgramRequests.h"
#include "options/SyncOptions.h"
#include "options/TextElementOptions.h"
#include "options/TrayClockOptions.h"
#include "platform/time/DateTimeSettings.h"
#include "platform/net/DialUpWatcher.h"
#include "platform/desktop/SelectionKeeper.h"
#include "platform/desktop/SessionWindow.h"
#include "settings/SettingsRoot.h"
#include "shell/CommandLine.h"
#include "shell/LogCategory.h"
#include "shell/OnDemandWindows.h"
#include "shell/PanelPictures.h"
#include "shell/ProcessMessages.h"
#include "shell/ShellTexts.h"
#include "shell/TaskbarHook.h"
#include "strings/ActiveParts.h"
#include "strings/Localization.h"
#include "sync/TimeSyncEngine.h"
#include "trayclock/HookManager.h"
#include "trayclock/ProgramMenu.h"
#include "update/UpdateCheck.h"
#include "widgets/ComponentLocalization.h"
#include "widgets/MessageBoxes.h"
#include "widgets/ToolWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTime>

namespace quorvel::shell {

using namespace actions;

namespace {

// How soon a restarted taskbar gets the hook again.
constexpr int kTaskbarWatchMs = 1000;


// The menu in its order: an item, its text id and action, or a separator; the submenu of
// the three ways to adjust the clock.
struct MenuItem {
    const char *name;  // nullptr: separator
    // 0 is what makes a row a separator in buildPopupMenu; separators carry a name as well, used
    // as their object name.
    int textId;
    TProgramAction action;
    // This row must stand before its inSubmenu rows: they are added to the submenu made last, and
    // there is none until this row is reached.
    bool opensSubmenu = false;
    bool inSubmenu = false;
};

// The rows that are no program action hold paNoAction: both separators, the submenu's opener, and
// miExit, which buildPopupMenu recognises by its name.
const MenuItem kMenu[] = {
    {"miShowCalendar", 23001, paShowCalendar},
    {"miShowDesktopClock", 23002, paShowDesktopClock},
    {"miExecuteCTCFunction", 23003, paExecuteCopyToClipboard},
    {"miAdjustDateTime", 23004, paNoAction, true},
    {"miAdjustDateTimeUsingCP", 23005, paAdjustTimeUsingCP, false, true},
    {"miAdjustDateTimeUsingITS1", 23006, paAdjustTimeUsingITS, false, true},
    {"miAdjustDateTimeUsingITS2", 23007, paShowManualAdjustDialog, false, true},
    {"miSeparator1", 0, paNoAction},
    {"miCheckForUpdates", 23011, paCheckForUdates},
    {"miAbout", 23008, paAbout},
    {"miShowPreferencesDialog", 23009, paShowPreferencesDialog},
    {"miSeparator2", 0, paNoAction},
    {"miExit", 23010, paNoAction},
};

// What each apply saves: its settings object's key name.
struct AppliedObject {
    AppliedOptions what;
    const char *name;
};
// Keep the rows in the order of the AppliedOptions values, since ApplyOptions uses the value as
// index: Calendar is 3 and must find "CalendarSchema" there. SettingsChanged searches the same
// rows by name.
const AppliedObject kAppliedObjects[] = {
    {AppliedOptions::TrayClockLayout, "TrayClock\\LayoutSchema"},
    {AppliedOptions::Tooltip, "TrayClock\\TooltipSchema"},
    {AppliedOptions::CopyToClipboard, "CopyToClipboardSchema"},
    {AppliedOptions::Calendar, "CalendarSchema"},
    {AppliedOptions::DeskClock, "DeskClockSchema"},
    {AppliedOptions::Sync, "SyncEngine"},
    {AppliedOptions::Program, "Program"},
};

const QString kFormResource = QStringLiteral("QuorvelMainDlg");

// Local time in milliseconds since midnight, so 01:00 is 3,600,000. The value falls back to 0 at
// midnight, and a later reading can therefore be smaller than an earlier one.
TimeOfDay wallClockTimeOfDay()
{
    return TimeOfDay(QTime::currentTime().msecsSinceStartOfDay());
}

// What the hook library's error code means, to go beside it.
QString hookErrorMeaning(quint32 code)
{
    using trayclock::hooklib::HookError;
    switch (HookError(code)) {
    case HookError::SharedRecord: return QStringLiteral("the shared settings record is missing or damaged");
    case HookError::ClockWindow: return QStringLiteral("the panel's clock window was not found");
    case HookError::SettingsRead: return QStringLiteral("stored settings could not be read whole");
    case HookError::SettingsWrite: return QStringLiteral("the clock's defaults or position could not be stored");
    case HookError::Picture: return QStringLiteral("a background picture could not be read");
    case HookError::ClockText: return QStringLiteral("a clock or tooltip text could not be made");
    case HookError::TooLarge: return QStringLiteral("the layout is larger than the screen");
    case HookError::Paint: return QStringLiteral("painting failed");
    }
    // A code outside the enumeration gets no explanation; the message box still shows its number.
    return {};
}

// Looked up at each use instead of being stored, so the callers see the options as they stand at
// that moment.
options::TSyncAutomationOptions &automation() { return *settings::SyncEngineOptions().AutomationOptions; }

// The menu's entries as the tray icon gets them, and beside them its items in the same
// order, whose ordinals the tray icon sends back.
QList<trayclock::MenuEntry> menuEntries(const QMenu &menu, QList<QAction *> *items, int depth = 0)
{
    using trayclock::MenuEntry;
    QList<MenuEntry> entries;
    const QList<QAction *> actions = menu.actions();
    for (QAction *action : actions) {
        if (action->isSeparator()) {
            entries << MenuEntry{MenuEntry::Kind::Separator, depth, {}};
        } else if (action->menu()) {
            // The title comes first and the submenu's items follow in the same flat list, one
            // level deeper: the three ways to adjust the clock get depth 1.
            entries << MenuEntry{MenuEntry::Kind::Submenu, depth, action->text()};
            entries << menuEntries(*action->menu(), items, depth + 1);
        } else {
            // Only items that can be chosen enter the list, so separators and submenu titles use
            // up no ordinal. With the full menu the calendar is 0, the three ways to adjust are 3
            // to 5, the update check is 6 and Exit is 9.
            entries << MenuEntry{MenuEntry::Kind::Item, depth, action->text()};
            *items << action;
        }
    }
    return entries;
}

} // namespace

// Connects everything but installs nothing: there is no handle yet, no hook and no hotkey. The
// three function members get their defaults here and can be replaced before Create uses them.
TQuorvelMainDlg::TQuorvelMainDlg(TaskbarHook &hook, OnDemandWindows &windows, QWidget *parent)
    : QWidget(parent), m_hook(hook), m_windows(windows),
      m_selections(std::make_unique<platform::SelectionKeeper>()),
      m_boxes(std::make_unique<widgets::MessageBoxes>([] { strings::CloseIfIdle(); })), m_window(new platform::SessionWindow(this))
{
    setObjectName(QStringLiteral("QuorvelMainDlg"));
    setWindowTitle(QStringLiteral("Quorvel"));
    setWindowState(Qt::WindowMinimized);
    StartAutomaticSync = [] { settings::SyncEngine().Start(true); };
    CurrentTimeOfDay = wallClockTimeOfDay;
    ShowMessage = [this](MessageKind kind, const QString &text) {
        // Indexed by MessageKind, so the names must keep the order of that enumeration; Skin, for
        // example, is 3.
        static const char *const names[] = {"AboutMessage", "HookErrorMessage", "NoDateTimeSettingsMessage", "SkinMessage",
                                            "NoUpdateCheckMessage"};
        const bool information = kind == MessageKind::About || kind == MessageKind::NoUpdateCheck;
        m_boxes->show(QLatin1String(names[int(kind)]), information ? QMessageBox::Information : QMessageBox::Warning, text);
    };

    buildPopupMenu();
    // Only prepared here. ApplySyncTriggers starts this timer and enables the dial-up watcher
    // according to the options.
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TQuorvelMainDlg::timer1Tick);
    DialUpWatcher = new platform::DialUpWatcher(platform::upInterfaceAddresses, this);
    connect(DialUpWatcher, &platform::DialUpWatcher::connected, this, &TQuorvelMainDlg::dialUpConnected);
    FakeTimer.setInterval(1000);
    connect(&FakeTimer, &QTimer::timeout, this, &TQuorvelMainDlg::fakeTimerTick);
    // Runs from construction on, but its ticks have no effect until Create sets Tag to 1.
    FakeTimer.start();
    // Held text keeps closeWhenIdle from closing the window, so its release has to ask again.
    connect(m_selections.get(), &platform::SelectionKeeper::released, this, [] { strings::CloseIfIdle(); });
    // The poster gets 0 whether or not the message was handled; the result of HandleMessage is
    // dropped here.
    m_window->setHandler([this](UINT message, WPARAM wParam, LPARAM lParam) {
        HandleMessage(message, wParam, lParam);
        return platform::LRESULT(0);
    });
    connect(&platform::globalHotkeys(), &platform::GlobalHotkeys::activated, this,
            [this](platform::HotkeyWindow window, int id) {
                // The signal names the window a hotkey belongs to, and others are ignored. The
                // test for a handle keeps a window number of 0 from matching before CreateHandle.
                if (Handle() && window == Handle())
                    HandleMessage(WM_HOTKEY, WPARAM(id), 0);
            });
    // Queued: the last part often goes from inside a window's destructor, which closing
    // (freeing every window) must not re-enter.
    strings::SetCloseMainWindow([this] { QMetaObject::invokeMethod(this, [this] { closeWhenIdle(); }, Qt::QueuedConnection); });
    widgets::LocalizeComponent(this, kFormResource);
    m_windows.attach(this);
    // Windows opened from the clock open beside it while it shows (its place as the hook
    // library last wrote it).
    widgets::ToolWindow::setAnchorSource([this]() -> std::optional<QRect> {
        // The stored place counts only while the clock was last told to show, and it can be read
        // only while the settings root exists. Without an anchor the windows get no place beside
        // the clock.
        if (!m_floatingShown || !settings::SettingsInitialized())
            return std::nullopt;
        const options::TWindowPositionOptions &r = *settings::TrayClockPosition().TrayClockPosition;
        // QRect takes a width and a height, so they are worked out from the edges: Left 100 and
        // Right 260 give a width of 160.
        return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    });
}

TQuorvelMainDlg::~TQuorvelMainDlg()
{
    // Does nothing if the window has closed already. It comes first because it still needs the
    // attached windows and the members.
    CloseMainDlg();
    // The anchor source and the close request both capture this window, so both are withdrawn
    // before it is gone.
    widgets::ToolWindow::setAnchorSource({});
    m_windows.attach(nullptr);
    strings::SetCloseMainWindow({});
}

void TQuorvelMainDlg::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu *submenu = nullptr;
    for (const MenuItem &item : kMenu) {
        // Leaving the item out moves the ordinals of the later ones: Exit becomes 8 instead of 9.
        // The published menu and the choices sent back are both read from the finished menu, so
        // they still agree.
        if (item.action == paCheckForUdates && !update::updateCheckBuiltIn())
            continue;
        QMenu *into = item.inSubmenu ? submenu : PopupMenu1;
        const QString name = QString::fromLatin1(item.name);
        if (!item.textId) {
            into->addSeparator()->setObjectName(name);
            continue;
        }
        const QString caption = strings::GetLocalizedString(item.textId);
        if (item.opensSubmenu) {
            submenu = new QMenu(caption, PopupMenu1);
            submenu->setObjectName(name);
            into->addMenu(submenu);
            continue;
        }
        QAction *action = into->addAction(caption);
        action->setObjectName(name);
        // Exit has no action number, and PerformAction would ignore its paNoAction, so it gets a
        // handler of its own.
        if (name == QLatin1String("miExit"))
            connect(action, &QAction::triggered, this, &TQuorvelMainDlg::exitChosen);
        else
            connect(action, &QAction::triggered, this, [this, a = item.action] { PerformAction(a); });
    }
}

platform::Status<> TQuorvelMainDlg::CreateHandle()
{
    return m_window->create(kMainWindowClass, windowTitle());
}

HWND TQuorvelMainDlg::Handle() const { return m_window->handle(); }

int TQuorvelMainDlg::Create(const QStringList &arguments)
{
    // In loader mode m_panels stays null, and the later calls of redrawPanels and
    // updateFloatingClock allow for that.
    if (strings::LoaderMode()) {
        settings::TrayClockDefaults().Load();
        settings::TrayClockPosition().Load();
        m_hook.rememberClockWindow();
    } else {
        trayclock::forgetLibraryReports();
        // Written before the hook goes in, so the menu file is already there when installHook
        // runs.
        publishMenu();
        // Leaves before the panels, the triggers and the hotkeys are set up. Tag stays 0, so no
        // idle close comes from FakeTimer; the caller closes the window.
        if (const int code = m_hook.installHook(Handle()); code != 0)
            return code;
        m_panels = std::make_unique<PanelPictures>();
        connect(m_panels.get(), &PanelPictures::panelShowingChanged, this, &TQuorvelMainDlg::updateFloatingClock);
        // m_floatingShown starts as true, so this first call posts a message only if the clock has
        // to be hidden.
        updateFloatingClock();
        m_taskbarWatch.setInterval(kTaskbarWatchMs);
        connect(&m_taskbarWatch, &QTimer::timeout, this, [this] {
            if (!m_hook.rehookRestartedTaskbar(Handle()))
                return;
            // Without this, a clock that was hidden before the restart would leave the flag at
            // false, updateFloatingClock would see no change, and the new window would stay
            // visible.
            m_floatingShown = true;  // a new clock window shows
            updateFloatingClock();
        });
        m_taskbarWatch.start();
    }
    if (automation().AutoAdjustOnStartup)
        StartAutomaticSync();
    ApplySyncTriggers();
    registerHotkeys();
    // The check at start-up is silent; the one the user asks for in PerformAction is not.
    if (update::updateCheckBuiltIn() && settings::Program().WebUpdateOptions->CheckForUpdatesAtStartup)
        m_windows.checkForUpdates(true);
    for (TProgramAction action : RequestedActions(arguments, settings::Program().SingleClickAction,
                                                  settings::Program().DoubleClickAction))
        PerformAction(action);
    // From here on fakeTimerTick may ask for an idle close. Earlier, a tick during a slow start
    // could have closed a half-created window.
    Tag = 1;
    return 0;
}

void TQuorvelMainDlg::registerHotkeys()
{
    // A hotkey that cannot be registered is only logged, and the start goes on without it.
    for (const auto &failure : settings::Program().SetHotkeyWindow(Handle()))
        qCInfo(lcShell).noquote() << QStringLiteral("the hotkey of action %1 stays inactive: %2")
                                         .arg(int(failure.action))
                                         .arg(failure.result.message);
}

void TQuorvelMainDlg::ApplySyncTriggers()
{
    const options::TSyncAutomationOptions &a = automation();
    // The base is set only when the timer is not running yet, so applying options does not begin
    // the interval anew: started at 10:00 and applied again at 10:20, it still counts from 10:00.
    if (a.AutoAdjustAtRegularIntervals && !Timer1.isActive())
        IntervalBase = CurrentTimeOfDay();
    if (a.AutoAdjustAtRegularIntervals)
        Timer1.start();
    else
        Timer1.stop();
    // Set on every call, so switching the option off also stops a watcher that was enabled before.
    DialUpWatcher->setEnabled(a.AutoAdjustOnRASConnection);
}

void TQuorvelMainDlg::timer1Tick()
{
    const options::TSyncAutomationOptions &a = automation();
    // The option is read again, so a tick that comes after it was switched off, but before
    // ApplySyncTriggers ran, starts nothing.
    if (!a.AutoAdjustAtRegularIntervals)
        return;
    // The timer ticks every second and only asks whether the interval is over; its length is
    // measured on the clock from IntervalBase, not by counting ticks.
    const IntervalTick tick = TickInterval(IntervalBase, CurrentTimeOfDay(), a.AutoAdjustIntervalValue);
    if (!tick.due)
        return;
    StartAutomaticSync();
    // The base moves only when a run was due. It was worked out before the run began, so a clock
    // set by that run does not enter into it.
    IntervalBase = tick.base;
}

void TQuorvelMainDlg::dialUpConnected()
{
    if (automation().AutoAdjustOnRASConnection)
        StartAutomaticSync();
}

void TQuorvelMainDlg::fakeTimerTick()
{
    if (Tag != 1)
        return;
    // Asks once, on the first tick after Create has finished. This covers a start that carried out
    // no action, where PerformAction never asked.
    FakeTimer.stop();
    strings::CloseIfIdle();
}

bool TQuorvelMainDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages can still arrive after closing, for instance the end of session that StartUp.cpp
    // sends when the application quits; they are refused here.
    if (m_closed)
        return false;
    if (message >= UM_ACTION && message < UM_ACTION + kProgramActionCount) {
        // 0x041E itself is no action; the others are their menu items.
        if (message != UM_ACTION)
            PerformAction(quint8(message - UM_ACTION));
        return true;
    }
    switch (message) {
    case UM_HOOKERROR:
        ShowMessage(MessageKind::HookError, strings::FormatLocalized(kTextHookError, int(wParam)) + QLatin1Char('\n') +
                                                hookErrorMeaning(quint32(wParam)));
        return true;
    case UM_POPUPMENU:
        // The two parameters are the x and y of the place where the menu opens.
        popupMenuAt(QPoint(int(wParam), int(lParam)));
        return true;
    case UM_MENUATPOINTER:
        popupMenuAt(QCursor::pos());
        return true;
    case UM_MENUCHOSEN:
        chooseMenuItem(wParam);
        return true;
    case UM_DEFAULTSCHANGED:
        // Loaded first, because the windows and panels told next are to show the new values.
        settings::TrayClockDefaults().Load();
        m_windows.trayClockDefaultsChanged();
        redrawPanels();
        return true;
    case UM_POSITIONCHANGED:
        // Nothing is redrawn: the anchor source reads the new place the next time it is asked.
        settings::TrayClockPosition().Load();
        return true;
    case WM_ENDSESSION:
        endSession(wParam != 0);
        return true;
    case WM_HOTKEY:
        // Hotkey ids are the action's number plus 100, so id 103 is action 3. The subtraction
        // wraps within a byte: id 5 becomes 161, which PerformAction ignores.
        PerformAction(quint8(quint8(wParam & 0xFF) - 100));
        return true;
    case UM_CLICK:
        PerformAction(settings::Program().SingleClickAction);
        return true;
    case UM_DBLCLICK:
        PerformAction(settings::Program().DoubleClickAction);
        return true;
    case UM_EXIT:
        // Closes without posting UM_EXIT to the loader, unlike Exit in the menu.
        CloseMainDlg();
        return true;
    case UM_ACTIVATE:
        PerformAction(paShowPreferencesDialog);
        return true;
    case UM_SETTINGSCHANGED:
        SettingsChanged(quint32(wParam));
        return true;
    default:
        return false;
    }
}

void TQuorvelMainDlg::publishMenu()
{
    QList<QAction *> items;
    // A failed write is only logged and does not stop the start.
    if (const platform::Status<> st = trayclock::writeMenuFile(menuEntries(*PopupMenu1, &items)); !st.ok())
        qCWarning(lcShell).noquote() << st.message;
}

void TQuorvelMainDlg::chooseMenuItem(quint64 ordinal)
{
    QList<QAction *> items;
    // The same walk as in publishMenu, so an ordinal means the same item as long as the menu has
    // not changed since it was published.
    menuEntries(*PopupMenu1, &items);
    // The number comes from another process and is checked before it is used as an index: with 10
    // items, 0 to 9 are accepted.
    if (ordinal >= quint64(items.size())) {
        qCWarning(lcShell) << "the tray icon chose menu item" << ordinal << "of" << items.size();
        return;
    }
    // Queued: Exit closes the program, which must not happen inside the message's delivery.
    QMetaObject::invokeMethod(items[qsizetype(ordinal)], &QAction::trigger, Qt::QueuedConnection);
}

void TQuorvelMainDlg::popupMenuAt(QPoint at)
{
    // A Wayland popup needs a parent surface of this process, and the clock's surface is
    // quorvel-tray's: the menu would open as a window of its own. There the tray icon's menu,
    // which the panel shows, is the menu.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // The exchange sets the flag and returns its old value, so the warning is logged once
        // however often the menu is asked for.
        if (!std::exchange(m_toldMenuOnWayland, true))
            qCWarning(lcShell) << "on Wayland the clock's menu is the tray icon's menu (the panel shows it)";
        return;
    }
    // The menu takes the pointer and keyboard itself; being in front makes a click
    // elsewhere close it.
    activateWindow();
    // popup() returns at once, so the message that asked for the menu is not held up while it is
    // open.
    PopupMenu1->popup(at);
    PopupMenu1->activateWindow();
}

void TQuorvelMainDlg::PerformAction(quint8 action)
{
    switch (action) {
    case paShowPreferencesDialog:
        m_windows.showPreferences();
        break;
    case paShowCalendar:
        m_windows.showCalendar();
        break;
    case paShowDesktopClock:
        m_windows.showDeskClock();
        break;
    case paAdjustTimeUsingCP:
        adjustUsingControlPanel();
        break;
    case paAdjustTimeUsingITS:
        StartAutomaticSync();
        break;
    case paExecuteCopyToClipboard:
        copyToClipboard();
        break;
    case paShowManualAdjustDialog:
        m_windows.showManualAdjust();
        break;
    case paCheckForUdates:
        // A hotkey, click action or command word may still ask in a build without the check.
        if (update::updateCheckBuiltIn())
            m_windows.checkForUpdates(false);
        else
            ShowMessage(MessageKind::NoUpdateCheck, strings::GetLocalizedString(update::kTextNoUpdateCheck));
        break;
    case paAbout:
        about();
        break;
    default:
        break;
    }
    // Asked after any value, even one that did nothing; otherwise a loader-mode start whose action
    // opens no window would have nothing here to end it.
    strings::CloseIfIdle();
}

void TQuorvelMainDlg::copyToClipboard()
{
    const auto *element = settings::CopyToClipboardSchema().CurrentAs<options::TTextElementOptions>();
    // Without a current schema of this type the selections keep what they have.
    if (!element)
        return;
    m_selections->setText(options::ComposeTextElement(*element));
}

void TQuorvelMainDlg::adjustUsingControlPanel()
{
    if (const platform::Status<> st = platform::openDateTimeSettings(); !st.ok())
        ShowMessage(MessageKind::NoDateTimeSettings, strings::FormatLocalized(kTextNoDateTimeSettings, st.message));
}

void TQuorvelMainDlg::about()
{
    ShowMessage(MessageKind::About, strings::FormatLocalized(kTextAbout, QCoreApplication::applicationVersion()));
}

void TQuorvelMainDlg::exitChosen()
{
    // The mode is read before closing, and the loader hears of the exit only once this window has
    // been taken down.
    const bool loader = strings::LoaderMode();
    CloseMainDlg();
    if (loader)
        PostToLoader(UM_EXIT);
}

void TQuorvelMainDlg::endSession(bool ending)
{
    // A logout that was cancelled leaves everything as it was.
    if (ending)
        CloseMainDlg();
}

void TQuorvelMainDlg::closeWhenIdle()
{
    // A window may have opened since the request was queued.
    if (!strings::ActiveParts().isEmpty())
        return;
    if (m_selections->holds() || m_windows.busy() || m_boxes->anyOpen())
        return; // released(), the end of the check and the last box's closing ask again
    CloseMainDlg();
}

void TQuorvelMainDlg::CloseMainDlg()
{
    if (m_closed)
        return;
    // Set before anything is freed, so a call that comes back here from the windows being freed,
    // or from a receiver of closed(), returns at once.
    m_closed = true;
    Timer1.stop();
    FakeTimer.stop();
    m_taskbarWatch.stop();
    DialUpWatcher->setEnabled(false);
    PopupMenu1->close();
    // Handle 0 withdraws the hotkeys. The settings root owns them, so it is asked only while it
    // exists.
    if (settings::SettingsInitialized())
        settings::Program().SetHotkeyWindow(0);
    m_windows.freeAll();
    // In loader mode this process installed no hook, so there is none to remove.
    if (!strings::LoaderMode())
        m_hook.unloadHookLibrary();
    m_panels.reset();
    m_selections->handOver();
    // Comes last, so receivers find the window fully taken down.
    emit closed();
}

options::SaveResult TQuorvelMainDlg::ApplyOptions(AppliedOptions what)
{
    options::TZintOptions *object = settings::SettingsObject(QString::fromLatin1(kAppliedObjects[int(what)].name));
    const options::SaveResult saved = object->Save();
    // Only a successful save is announced; after a failed one the caller gets the result and
    // nobody is told.
    if (saved.ok())
        OptionsSaved(what);
    return saved;
}

void TQuorvelMainDlg::OptionsSaved(AppliedOptions what)
{
    switch (what) {
    case AppliedOptions::TrayClockLayout:
    case AppliedOptions::Tooltip:
        // Layout and tooltip share one message, which does not say which of the two changed.
        m_hook.postToClockWindow(UM_LAYOUTCHANGED);
        redrawPanels();
        break;
    // Nothing on screen shows this schema; copyToClipboard reads it at the next copy.
    case AppliedOptions::CopyToClipboard:
        break;
    case AppliedOptions::Calendar:
        m_windows.calendarApplied();
        break;
    case AppliedOptions::DeskClock:
        m_windows.deskClockApplied();
        break;
    case AppliedOptions::Sync:
        // The engine gets the new options before the triggers are armed, so a run they start
        // already uses them.
        settings::SyncEngine().SetOptions(&settings::SyncEngineOptions());
        ApplySyncTriggers();
        break;
    case AppliedOptions::Program:
        m_hook.postToClockWindow(UM_PROGRAMCHANGED);
        // Whether the floating clock shows is itself a program option, so it is decided again
        // here.
        updateFloatingClock();
        break;
    }
}

void TQuorvelMainDlg::updateFloatingClock()
{
    using Additional = options::TAdditionalProgramOptions;
    const Additional::TFloatingClock mode = settings::Program().AdditionalProgramOptions->FloatingClock;
    // Always shows it and never hides it; with any other mode it shows unless a panel already
    // shows the clock. Without m_panels, as in loader mode, no panel counts as showing.
    const bool shown = mode == Additional::fcAlways ||
                       (mode != Additional::fcNever && !(m_panels && m_panels->panelShowing()));
    // Posts only on a change, and remembers the new state only if the post succeeded, so a failed
    // one is tried again at the next call.
    if (shown != m_floatingShown && m_hook.postToClockWindow(trayclock::hooklib::UM_FLOATINGCLOCK, shown ? 1 : 0))
        m_floatingShown = shown;
}

void TQuorvelMainDlg::redrawPanels()
{
    if (m_panels)
        m_panels->redraw();
}

void TQuorvelMainDlg::SettingsChanged(quint32 objectMask)
{
    const QStringList names = settings::SettingsObjectNames();
    // The mask has 32 bits, so objects beyond the 32nd cannot be named and the shift stays in
    // range. A mask of 5 means objects 0 and 2.
    for (int i = 0; i < names.size() && i < 32; ++i) {
        if (!(objectMask & (1u << i)))
            continue;
        // A failed load is logged, yet those who show the object are still told.
        if (const options::LoadResult loaded = settings::SettingsObject(names[i])->Load(); !loaded.ok())
            qCWarning(lcShell).noquote() << loaded.joined();
        // The defaults have no row in kAppliedObjects, so they get the same treatment here as
        // under UM_DEFAULTSCHANGED.
        if (names[i] == QLatin1String("TrayClock\\Defaults")) {
            m_windows.trayClockDefaultsChanged();
            redrawPanels();
        }
        // An object without a row here, such as the clock's position, is read again and nothing
        // more.
        for (const AppliedObject &applied : kAppliedObjects)
            if (names[i] == QLatin1String(applied.name))
                OptionsSaved(applied.what);
    }
}

} // namespace quorvel::shell
