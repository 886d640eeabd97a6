// quorvel-tray: the taskbar stand-in. Shows the clock window on screen with its plain clock
// and hosts the hook library that the program installs into it.
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/WindowImageTransfer.h"
#include "tray/TrayHost.h"

#include <QApplication>
#include <optional>

int main(int argc, char **argv)
{
    // The clock window is small and repainted every second.
    std::optional<quorvel::platform::CopiedWindowImages> copied(std::in_place);
    QApplication app(argc, argv);
    copied.reset();
    QApplication::setApplicationName(QStringLiteral("quorvel-tray"));
    // What a StatusNotifierItem host calls the icon; the name above stays what finds it.
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));
    // The clock window is the only window; hiding it (a window manager's close) does not end
    // the stand-in, as a taskbar does not end when its clock is hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    quorvel::platform::installDesktopPlatform();
    quorvel::tray::TrayHost host;
    return app.exec();
}
