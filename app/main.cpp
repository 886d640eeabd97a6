// quorvel: the program. Fills the main window's seams with what this build has (the hook
// manager of the tray clock; the on-demand windows as their libraries come) and runs the
// start-up sequence.
#include "app/TrayClockHook.h"
#include "platform/desktop/DesktopPlatform.h"
#include "shell/OnDemandWindows.h"
#include "shell/StartUp.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvel"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    quorvel::platform::installDesktopPlatform();
    quorvel::app::TrayClockHook hook;
    // The calendar, desktop clock, manual adjust, update check and preferences windows
    // are not built yet: the defaults say so under quorvel.shell.
    quorvel::shell::OnDemandWindows windows;
    return quorvel::shell::RunQuorvel(QApplication::arguments().mid(1), hook, windows);
}
