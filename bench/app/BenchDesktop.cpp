// The program benchmarks' private desktop.
#include "bench/app/BenchDesktop.h"

#include "options/SettingsKeys.h"
#include "options/TrayClockOptions.h"
#include "platform/desktop/SystemAppearance.h"
#include "tests/support/desktop/DesktopSession.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
std::unique_ptr<quorvel::test::DesktopSession> g_session;
}

// Valid only while runOnDesktop is calling run; before and after that the pointer is null.
quorvel::test::DesktopSession &quorvel::test::desktop() { return *g_session; }

namespace quorvel::bench {

int runOnDesktop(int argc, char **argv, int firstDefault, int secondDefault, const std::function<int(int, int)> &run)
{
    // atoi gives 0 for text that is no number, so "abc", "0" and "-5" all become 1; the default
    // serves only a missing argument. Callers can therefore divide by either value.
    const int first = argc > 1 ? std::max(1, atoi(argv[1])) : firstDefault;
    const int second = argc > 2 ? std::max(1, atoi(argv[2])) : secondDefault;
    g_session = std::make_unique<test::DesktopSession>();
    if (!g_session->ok()) {
        std::fprintf(stderr, "no desktop: %s\n", qPrintable(g_session->error()));
        return 1;
    }
    // This process reads the private desktop's screen.
    qputenv("DISPLAY", g_session->display().toLocal8Bit());
    // Both variables have to be set before the QGuiApplication below, which picks its platform
    // plugin and connects to the display as it is constructed.
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status = 0;
    {
        // The inner block destroys the application, and with it the X connection, while the
        // private desktop still exists.
        QGuiApplication app(argc, argv);
        status = run(first, second);
    }
    g_session.reset();
    return status;
}

void storeSolidClockLayout(const QString &format, const QColor &colour)
{
    using namespace options;
    auto schema = TZintOptions::CreateAt<TTrayClockLayoutSchema>(platform::HKEY_CURRENT_USER,
                                                                SettingsKey(QStringLiteral("TrayClock\\LayoutSchema")));
    auto &clock = *schema->CurrentAs<TTrayClockLayoutOptions>()->DefaultClock;
    clock.FormatString = format;
    clock.Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsSolidColorFill;
    clock.Background->SolidColor = platform::colorValue(colour);
    schema->MarkUnsaved();
    // A failed save is only reported; the caller gets no status and carries on.
    if (const auto saved = schema->Save(); !saved.ok())
        std::fprintf(stderr, "cannot store the layout: %s\n", qPrintable(saved.message));
}

void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
    // Collects the child after a kill, and returns at once when it has already ended. The two
    // waits together last at most 13 seconds.
    process.waitForFinished(3000);
}

} // namespace quorvel::bench
