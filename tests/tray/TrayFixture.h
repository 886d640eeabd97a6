// quorvel-tray as a user runs it, on the test's private desktop, and the program's side of
// the hook played by the test: a main window that records what reaches it, the shared
// record, the hook set on the taskbar's thread and taken off again. The real program's tests
// use the host alone.
#pragma once

#include "platform/desktop/KernelObjects.h"
#include "platform/desktop/SessionWindow.h"
#include "tests/support/DejaVuOnly.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"
#include "trayclock/HookManager.h"

#include <QColor>
#include <QMap>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel::test {

struct Message {
    platform::UINT message;
    platform::WPARAM wParam;
    platform::LPARAM lParam;
};

// quorvel-tray as a user runs it, in a registry and runtime folder of the fixture's own,
// with the fonts pinned, and the clock window it shows.
class TrayHost {
public:
    TrayHost();
    ~TrayHost();
    TrayHost(const TrayHost &) = delete;
    TrayHost &operator=(const TrayHost &) = delete;

    // Starts quorvel-tray and waits (bounded) until its clock window is published and shown.
    bool startTray();
    void stopTray();
    bool trayRunning() const { return m_tray.state() == QProcess::Running; }
    qint64 trayPid() const { return m_tray.processId(); }
    QString trayOutput();

    // What a child process needs to show on the desktop beside this quorvel-tray: the
    // display, the pinned fonts and the runtime folder.
    QProcessEnvironment environment() const;
    QStringList environmentEntries() const;

    // The clock window on screen.
    QRect clockGeometry() const;
    QImage clockShot() const;  // a screenshot cut to the clock window
    // quorvel-tray's tray icon embedded in the panel at the bottom of the screen; empty
    // while there is none.
    QRect trayIconGeometry() const;
    QColor clockColour() const;  // at its left edge, halfway down
    // quorvelctl's picture of the stored layout at a moment, placed as in a clock of size.
    QImage rendered(QSize size, qint64 secs) const;
    // The clock on screen equals quorvelctl's picture of one of the seconds around the shot.
    bool showsStoredLayout() const;

    platform::HWND clockWindow() const;
    platform::HWND taskbarWindow() const;
    QString fontsEnv() const { return m_fonts.env(); }
    const ScopedUserDirs &dirs() const { return m_dirs; }

private:
    ScopedUserDirs m_dirs;
    QTemporaryDir m_runtime;  // a runtime folder of its own: no other test's windows in it
    std::optional<ScopedEnv> m_runtimeEnv;
    DejaVuOnly m_fonts;
    QProcess m_tray;
    QString m_output;
};

// The host with the program's side of the hook played by the test.
class TrayFixture : public TrayHost {
public:
    TrayFixture();
    ~TrayFixture();

    // The program's steps around the hook, by its hook manager, with this main window.
    trayclock::HookResult install();
    trayclock::HookResult uninstall();
    // A hook set by another process (its requester), woken as the program wakes it: the
    // record naming this main window and that hook, WM_SIZE, WM_NULL.
    bool wake(platform::HHOOK hook);
    QString libraryPath() const;

    std::vector<Message> &received() { return m_received; }
    // Waits until a message of that number reached the main window; its first arrival.
    std::optional<Message> waitFor(platform::UINT message, int timeoutMs = 5000);

private:
    platform::SessionWindow m_main;
    std::vector<Message> m_received;
    trayclock::HookManager m_hooks{binDir()};
    std::unique_ptr<platform::MappingHandle> m_mapping;  // of wake()
};

// Processor time (all threads, nanosecond counts) and resident memory of a process; the
// time per thread name too, to tell which thread an extra comes from.
struct ProcessUsage {
    double cpuMs = 0;
    double rssMb = 0;
    QMap<QString, double> threadMs;  // by the threads' comm names, summed over equal names
};
// None when the process has ended (gone, or a zombie nobody has reaped yet): its figures
// would be zeros that pass for a measurement.
std::optional<ProcessUsage> usageOf(qint64 pid);

// The taskbar clock window on the test desktop, and a screenshot cut to it.
QRect trayClockGeometry();
QImage trayClockShot();
// A shot of the clock once two shots a moment apart agree (nothing is still being painted);
// a null image when it does not settle within timeoutMs.
QImage settledTrayClockShot(int timeoutMs = 15000);

// Pixels that differ between two pictures of the same size (-1 for another size).
int differingPixels(const QImage &a, const QImage &b);

} // namespace quorvel::test
