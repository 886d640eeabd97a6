#include "shell/StartUp.h"

#include "options/ProgramRequests.h"
#include "platform/system/BusService.h"
#include "platform/system/TerminationSignals.h"
#include "platform/desktop/KernelObjects.h"
#include "platform/desktop/LayerSurface.h"
#include "platform/desktop/SessionWindow.h"
#include "platform/locale/LocaleFormat.h"
#include "settings/SettingsRoot.h"
#include "shell/LogCategory.h"
#include "shell/ProcessMessages.h"
#include "shell/QuorvelMainDlg.h"
#include "shell/ShellTexts.h"
#include "shell/TaskbarHook.h"
#include "strings/ActiveParts.h"
#include "strings/Localization.h"
#include "widgets/ComponentLocalization.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>

namespace quorvel::shell {

namespace {

void showError(const QString &text) { QMessageBox::critical(nullptr, widgets::kProgramName, text); }

// Finalises the settings root however the start-up ends.
struct SettingsScope {
    SettingsScope()
    {
        const settings::InitReport report = settings::InitializeSettings();
        for (const QString &problem : report.messages)
            qCWarning(lcShell).noquote() << problem;
        // Windows opened from now on take the layout of the language they speak.
        widgets::ApplyLanguageDirection(platform::LocaleFormatter::userMessagesLocale());
    }
    ~SettingsScope() { settings::FinalizeSettings(); }
};

void detectLoader()
{
    if (platform::OpenMutexA(kLoaderMutexName).ok() && platform::FindWindowA(kLoaderWindowClass))
        strings::SetLoaderMode(true);
}

// The desktop's ways in beside the messages: the session bus and the signals that end a
// session; both reach the window's own dispatcher.
struct WaysIn {
    explicit WaysIn(TQuorvelMainDlg &dlg)
        : bus([&dlg](const QString &word) {
              // Posted, never run inside the call: the caller has its reply at once,
              // whatever the action then waits for.
              const auto message = actions::CommandWordMessage(word);
              if (message)
                  QMetaObject::invokeMethod(&dlg, [&dlg, m = *message] { dlg.HandleMessage(m, 0, 0); }, Qt::QueuedConnection);
              return message.has_value();
          })
    {
        if (const platform::Status<> st = bus.start(); !st.ok())
            qCInfo(lcShell).noquote() << QStringLiteral("the actions are not offered on the session bus: %1").arg(st.message);
        QObject::connect(&termination, &platform::TerminationSignals::received, &dlg,
                         [&dlg] { dlg.HandleMessage(WM_ENDSESSION, 1, 0); });
        // The session manager's end of the session quits the application from outside.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &dlg, [&dlg] { dlg.HandleMessage(WM_ENDSESSION, 1, 0); });
    }
    platform::BusService bus;
    platform::TerminationSignals termination;
};

// quorvel-tray shows no clock on a Wayland compositor without a layer shell: said once here,
// and on the preferences' Program page.
void tellWhatShowsTheClock()
{
    QString why;
    const platform::ClockInstead instead = platform::whatShowsTheClockInstead(&why);
    if (instead == platform::ClockInstead::FloatingClockShows)
        return;
    const char *use = instead == platform::ClockInstead::GnomeExtension
        ? "the GNOME Shell extension quorvel@quorvel.io shows the clock in the top bar"
        : "show the clock in the desktop's panel (waybar's custom module, a Generic Monitor, a Plasma applet) "
          "or use the tray icon";
    qCWarning(lcShell).noquote() << "no floating clock:" << why << "-" << use;
}

int runMainWindow(const QStringList &arguments, TaskbarHook &hook, OnDemandWindows &windows)
{
    TQuorvelMainDlg dlg(hook, windows);
    if (const platform::Status<> st = dlg.CreateHandle(); !st.ok()) {
        showError(strings::FormatLocalized(kTextCannotStart, st.message));
        return kExitCannotStart;
    }
    QObject::connect(&dlg, &TQuorvelMainDlg::closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    const WaysIn waysIn(dlg);
    if (const int code = dlg.Create(arguments); code != 0) {
        showError(strings::FormatLocalized(kTextHookProcStartError, code));
        dlg.CloseMainDlg();
        return kExitHookFailure;
    }
    if (dlg.IsClosed())
        return 0; // a loader-mode start whose actions left nothing open
    return QApplication::exec();
}

} // namespace

int RunQuorvel(const QStringList &arguments, TaskbarHook &hook, OnDemandWindows &windows)
{
    QApplication::setQuitOnLastWindowClosed(false);
    const SettingsScope settingsScope;

    PostToWindowClass(kEarlierMainWindowClass, actions::UM_EXIT);
    detectLoader();
    auto mutex = platform::CreateMutexA(kInstanceMutexName);
    if (!mutex) {
        if (mutex.status().code == platform::KernelObjectError::AlreadyExists) {
            PostToWindowClass(kMainWindowClass, actions::UM_ACTIVATE);
            return 0;
        }
        showError(strings::FormatLocalized(kTextCannotStart, mutex.status().message));
        return kExitCannotStart;
    }
    if (!strings::LoaderMode()) {
        if (const int code = hook.loadHookLibrary(); code != 0) {
            showError(strings::FormatLocalized(kTextHookLibraryLoadError, code));
            return kExitHookFailure;
        }
    }
    tellWhatShowsTheClock();
    return runMainWindow(arguments, hook, windows);
}

} // namespace quorvel::shell
