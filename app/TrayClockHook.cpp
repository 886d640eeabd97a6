#include "app/TrayClockHook.h"

#include "platform/system/DataFolder.h"
#include "trayclock/HookManager.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

namespace quorvel::app {

namespace {

constexpr int kTaskbarWaitMs = 5000;

// Without a taskbar the program starts its stand-in from its own installation and waits for it,
// bounded, before the hook manager reports that there is none. A taskbar without its clock
// (hidden, or its windows still being made) gets no second taskbar beside it: it is waited
// for, and reports code 9 when its clock does not come.
void startTaskbarWhenMissing()
{
    if (trayclock::FindTaskbar())
        return;
    const QString tray = platform::installFolders().programs + QStringLiteral("/quorvel-tray");
    if (!trayclock::anyTaskbar() && !QProcess::startDetached(tray, {}))
        return;
    const QDeadlineTimer deadline(kTaskbarWaitMs);
    while (!trayclock::FindTaskbar() && !deadline.hasExpired())
        QThread::msleep(50);
}

} // namespace

TrayClockHook::TrayClockHook(const QString &libraryFolder)
    : m_manager(std::make_unique<trayclock::HookManager>(libraryFolder.isEmpty() ? platform::installFolders().privateParts
                                                                                 : libraryFolder))
{
}

TrayClockHook::~TrayClockHook() = default;

int TrayClockHook::loadHookLibrary() { return int(m_manager->LoadHookLibrary()); }

int TrayClockHook::installHook(quint32 mainWindow)
{
    startTaskbarWhenMissing();
    return int(m_manager->InstallHook(mainWindow));
}

void TrayClockHook::unloadHookLibrary() { m_manager->UnloadHookLibrary(); }

void TrayClockHook::rememberClockWindow() { m_manager->RememberClockWindow(); }

bool TrayClockHook::postToClockWindow(quint32 message) { return m_manager->PostToClockWindow(message, 0, 0); }

} // namespace quorvel::app
