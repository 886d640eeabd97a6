// quorvel: the program. Fills the main window's seams with what this build has (the hook
// manager of the tray clock; the on-demand windows with the preferences) and runs the
// start-up sequence.
#include "app/AppWindows.h"
#include "app/TrayClockHook.h"
#include "platform/desktop/DesktopPlatform.h"
#include "shell/StartUp.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quorvel"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVEL_VERSION));
    // Wayland's app id of every window, so that the compositor matches them to the launcher.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.quorvel.Quorvel"));
    quorvel::platform::installDesktopPlatform();
    quorvel::app::TrayClockHook hook;
    quorvel::app::AppWindows windows;
    return quorvel::shell::RunQuorvel(QApplication::arguments().mid(1), hook, windows);
}
