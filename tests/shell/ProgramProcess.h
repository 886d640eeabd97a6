// quorvel-tray and bin/quorvel as a user runs them on the test's private desktop, with
// registry, runtime folder and fonts of their own; the program's windows found on screen
// by their titles.
#pragma once

#include "tests/support/DejaVuOnly.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <optional>

namespace quorvel::test {

class ProgramProcess {
public:
    ProgramProcess();
    ~ProgramProcess();

    // Start and wait (bounded) until the clock window, or the program's main window, exists.
    bool startTray();
    bool startProgram(const QStringList &arguments = {});
    bool programRunning() const { return m_program.state() == QProcess::Running; }
    // Waits until the program has ended; its exit code, or nothing when it runs on.
    std::optional<int> waitForProgramEnd(int timeoutMs = 10000);
    QString programOutput();

    // quorvelctl action word: its exit status.
    int action(const QString &word) const;

    // The program's managed windows with that title (and the display name Qt adds).
    QList<qulonglong> windowsTitled(const QString &title) const;
    // What the window manager manages (wmctrl -lp), for failure messages.
    QString windowList() const;
    // Waits until count such windows are shown.
    bool waitForWindows(const QString &title, int count, int timeoutMs = 10000) const;

    QString runtimeFolder() const { return m_runtime.path(); }

private:
    bool start(QProcess &process, const QString &executable, const QStringList &arguments);

    ScopedUserDirs m_dirs;
    QTemporaryDir m_runtime;  // a runtime folder of its own: no other test's windows in it
    std::optional<ScopedEnv> m_runtimeEnv;
    DejaVuOnly m_fonts;
    QProcess m_tray;
    QProcess m_program;
    QString m_output;
};

} // namespace quorvel::test
