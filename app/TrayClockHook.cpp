#include "app/TrayClockHook.h"

#include "platform/system/DataFolder.h"
#include "platform/desktop/SessionWindow.h"
#include "trayclock/HookManager.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

namespace quorvel::app {

namespace {

constexpr int kTaskbarWaitMs = 5000;

constexpr int kTaskbarEndMs = 3000;

} // namespace

// Without a taskbar the program starts its stand-in from its own installation and waits for it,
// bounded, before the hook manager reports that there is none. A taskbar without its clock
// (hidden, or its windows still being made) gets no second taskbar beside it: it is waited
// for, and reports code 9 when its clock does not come. The one started here is a child
// that ends with the program; one the user started stays.
void TrayClockHook::startTaskbarWhenMissing()
{
    if (trayclock::FindTaskbar())
        return;
    if (!trayclock::anyTaskbar()) {
        auto tray = std::make_unique<QProcess>();
        tray->setProcessChannelMode(QProcess::ForwardedChannels);
        tray->start(platform::installFolders().programs + QStringLiteral("/quorvel-tray"), {});
        if (!tray->waitForStarted(kTaskbarWaitMs))
            return;
        m_startedTray = std::move(tray);
    }
    const QDeadlineTimer deadline(kTaskbarWaitMs);
    while (!trayclock::FindTaskbar() && !deadline.hasExpired())
        QThread::msleep(50);
}

TrayClockHook::TrayClockHook(const QString &libraryFolder)
    : m_manager(std::make_unique<trayclock::HookManager>(libraryFolder.isEmpty() ? platform::installFolders().privateParts
                                                                                 : libraryFolder))
{
}

TrayClockHook::~TrayClockHook() { endStartedTaskbar(); }

void TrayClockHook::endStartedTaskbar()
{
    if (!m_startedTray || m_startedTray->state() == QProcess::NotRunning)
        return;
    m_startedTray->terminate();
    if (!m_startedTray->waitForFinished(kTaskbarEndMs))
        m_startedTray->kill();
    m_startedTray->waitForFinished(kTaskbarEndMs);
}

int TrayClockHook::loadHookLibrary() { return int(m_manager->LoadHookLibrary()); }

int TrayClockHook::installHook(quint32 mainWindow)
{
    startTaskbarWhenMissing();
    return int(m_manager->InstallHook(mainWindow));
}

void TrayClockHook::unloadHookLibrary()
{
    m_manager->UnloadHookLibrary();
    endStartedTaskbar();
}

bool TrayClockHook::rehookRestartedTaskbar(quint32 mainWindow)
{
    // The hooked clock alive is one check; only once it has gone is the taskbar looked for.
    if (!m_manager->IsHookInstalled() || platform::IsWindow(m_manager->clockWindow()))
        return false;
    const platform::HWND clock = trayclock::FindClockWindow();
    if (!clock || clock == m_manager->clockWindow())
        return false;
    m_manager->UninstallHook();  // its host is gone
    return m_manager->InstallHook(mainWindow) == trayclock::HookResult::Done;
}

void TrayClockHook::rememberClockWindow() { m_manager->RememberClockWindow(); }

bool TrayClockHook::postToClockWindow(quint32 message, quint64 wParam)
{
    return m_manager->PostToClockWindow(message, wParam, 0);
}

} // namespace quorvel::app
