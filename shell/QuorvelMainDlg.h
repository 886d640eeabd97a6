// The hidden main window: owns the timers, the dial-up watcher and the tray popup menu,
// receives the messages of the hook library, of other processes and of the loader, and
// carries out the program actions. Never shown; closing it ends the program.
#pragma once

#include "options/MessageCodes.h"
#include "options/ProgramRequests.h"
#include "options/ZintOptions.h"
#include "platform/Status.h"
#include "platform/desktop/WinTypes.h"
#include "shell/IntervalRule.h"
#include "trayclock/hooklib/HookMessages.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;

namespace quorvel::widgets {
class MessageBoxes;
}

namespace quorvel::platform {
class DialUpWatcher;
class SelectionKeeper;
class SessionWindow;
} // namespace quorvel::platform

namespace quorvel::shell {

class OnDemandWindows;
class PanelPictures;
class TaskbarHook;

using platform::HWND;
using platform::LPARAM;
using platform::UINT;
using platform::WPARAM;

using actions::kMainWindowClass;

// Messages the main window handles beside the action requests of options/MessageCodes.h,
// and those it sends the hook library.
using platform::WM_ENDSESSION;
inline constexpr quint32 WM_HOTKEY = 0x0312;
using trayclock::hooklib::UM_DEFAULTSCHANGED;
using trayclock::hooklib::UM_HOOKERROR;
using trayclock::hooklib::UM_LAYOUTCHANGED;
using trayclock::hooklib::UM_MENUCHOSEN;
using trayclock::hooklib::UM_POPUPMENU;
using trayclock::hooklib::UM_POSITIONCHANGED;
using trayclock::hooklib::UM_PROGRAMCHANGED;

// The pages of the preferences that apply changes, and what each one saved.
enum class AppliedOptions {
    TrayClockLayout,  // the tray clock layout schema
    Tooltip,          // the tooltip schema
    CopyToClipboard,  // the copy-to-clipboard schema
    Calendar,         // the calendar schema
    DeskClock,        // the desktop clock schema
    Sync,             // the synchronisation options
    Program,          // the program options
};

class TQuorvelMainDlg : public QWidget {
    Q_OBJECT
public:
    // Neither is owned; both outlive the window.
    TQuorvelMainDlg(TaskbarHook &hook, OnDemandWindows &windows, QWidget *parent = nullptr);
    ~TQuorvelMainDlg() override;

    // Makes the window that other processes and the hook library find (class
    // "TQuorvelMainDlg", title "Quorvel") and post to; fails when the runtime folder
    // refuses it.
    platform::Status<> CreateHandle();
    // Its handle; 0 before CreateHandle.
    HWND Handle() const;

    // Creation, steps 1 to 8, the command line among them. 0, or the hook's code when it
    // could not be installed: the caller shows text 111 and ends the process.
    int Create(const QStringList &arguments);

    // One message, as the hook library, another process or the loader posted it; false
    // for a message this window does not handle.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Performs any byte: values above 9 do nothing. Then CloseIfIdle.
    void PerformAction(quint8 action);

    // Arms the interval timer and the dial-up watcher from the synchronisation options.
    void ApplySyncTriggers();

    // An apply of the preferences: saves the object, then tells whoever shows it.
    [[nodiscard]] options::SaveResult ApplyOptions(AppliedOptions what);
    // The second half of an apply, for a caller that saved the object itself (the
    // preferences pages): the messages and refreshes of what was saved.
    void OptionsSaved(AppliedOptions what);
    // The store changed under the program (quorvelctl reg import): objectMask has bit i
    // for object i of settings::SettingsObjectTable(). Each is read again, then whoever
    // shows it is told, as after an apply.
    void SettingsChanged(quint32 objectMask);

    // Closes once: unregisters the hotkeys, frees the on-demand windows and, unless in
    // loader mode, removes the hook and unloads its library; then emits closed().
    void CloseMainDlg();
    bool IsClosed() const { return m_closed; }

    // The process-wide parts of the form.
    QMenu *PopupMenu1 = nullptr;
    bool m_toldMenuOnWayland = false;
    QTimer Timer1;
    QTimer FakeTimer;
    platform::DialUpWatcher *DialUpWatcher = nullptr;
    TimeOfDay IntervalBase{};
    int Tag = 0;

    // What a message to the user is about: one box of each kind is open at a time.
    enum class MessageKind { About, HookError, NoDateTimeSettings, Skin, NoUpdateCheck };

    // Seams: a run in automatic mode (the engine's), the wall clock's time of day, and a
    // message for the user (a box that does not block the handler that shows it).
    std::function<void()> StartAutomaticSync;
    std::function<TimeOfDay()> CurrentTimeOfDay;
    std::function<void(MessageKind kind, const QString &text)> ShowMessage;

    // The pictures drawn for the panels; null in loader mode and once closed.
    PanelPictures *Panels() const { return m_panels.get(); }

    // What copy-to-clipboard keeps on the selections.
    platform::SelectionKeeper &Selections() const { return *m_selections; }

signals:
    // The window has closed: the program ends.
    void closed();

private:
    void buildPopupMenu();
    void popupMenuAt(QPoint at);
    // The menu's items for the tray icon, and one of them chosen there.
    void publishMenu();
    void chooseMenuItem(quint64 ordinal);
    void timer1Tick();
    void fakeTimerTick();
    void dialUpConnected();
    void copyToClipboard();
    void adjustUsingControlPanel();
    void about();
    void exitChosen();
    void endSession(bool ending);
    void registerHotkeys();
    void redrawPanels();
    // Shows or hides quorvel-tray's clock window by the setting and the panels' polls.
    void updateFloatingClock();
    // Loader mode: not idle while the copied text is still held or an update check runs.
    void closeWhenIdle();

    TaskbarHook &m_hook;
    OnDemandWindows &m_windows;
    std::unique_ptr<platform::SelectionKeeper> m_selections;
    std::unique_ptr<widgets::MessageBoxes> m_boxes;
    platform::SessionWindow *m_window = nullptr;
    std::unique_ptr<PanelPictures> m_panels;  // while the hook is installed (not in loader mode)
    bool m_floatingShown = true;  // as the clock window was last told
    QTimer m_taskbarWatch;        // a restarted taskbar is hooked again
    bool m_closed = false;
};

} // namespace quorvel::shell
