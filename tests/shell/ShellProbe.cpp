// The program's start-up with recorders in place of the hook and of the on-demand windows:
// every call is a line in $QUORVEL_PROBE_LOG, so that tests of real processes can read what
// a start, a message or the end of the session did.
#include "platform/desktop/DesktopPlatform.h"
#include "shell/OnDemandWindows.h"
#include "shell/StartUp.h"
#include "shell/TaskbarHook.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

namespace {

void log(const QString &line)
{
    QFile f(qEnvironmentVariable("QUORVEL_PROBE_LOG"));
    if (f.open(QIODevice::Append))
        f.write(QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationPid()).arg(line).toUtf8());
}

class LoggingHook : public quorvel::shell::TaskbarHook {
public:
    int loadHookLibrary() override { return log(QStringLiteral("load")), 0; }
    int installHook(quint32) override { return log(QStringLiteral("install")), 0; }
    void unloadHookLibrary() override { log(QStringLiteral("unload")); }
    void rememberClockWindow() override { log(QStringLiteral("remember")); }
    bool postToClockWindow(quint32 message, quint64) override { return log(QStringLiteral("post %1").arg(message, 0, 16)), true; }
};

class LoggingWindows : public quorvel::shell::OnDemandWindows {
public:
    void showPreferences() override { log(QStringLiteral("preferences")); }
    void showCalendar() override
    {
        log(QStringLiteral("calendar"));
        // As long as QUORVEL_PROBE_CALENDAR_MS says, the calendar runs a loop of its own
        // (as a window's modal loop would).
        if (const int ms = qEnvironmentVariableIntValue("QUORVEL_PROBE_CALENDAR_MS"); ms > 0) {
            QEventLoop loop;
            QTimer::singleShot(ms, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    void showDeskClock() override { log(QStringLiteral("deskclock")); }
    void showManualAdjust() override { log(QStringLiteral("manualadjust")); }
    void checkForUpdates(bool silent) override { log(silent ? QStringLiteral("update silent") : QStringLiteral("update")); }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    quorvel::platform::installDesktopPlatform();
    LoggingHook hook;
    LoggingWindows windows;
    log(QStringLiteral("start"));
    const int status = quorvel::shell::RunQuorvel(QApplication::arguments().mid(1), hook, windows);
    log(QStringLiteral("exit %1").arg(status));
    return status;
}
