// What the program benchmarks share: a private desktop (Xvfb, openbox, tint2) for the run,
// the two arguments every one of them takes, and ending a child.
#pragma once

#include <QColor>
#include <QProcess>
#include <QString>
#include <functional>

namespace quorvel::bench {

// Runs run(first, second) on a private desktop inside a QGuiApplication, with the first two
// arguments (or the defaults); its status, or 1 when no desktop starts.
int runOnDesktop(int argc, char **argv, int firstDefault, int secondDefault, const std::function<int(int, int)> &run);

// The stored tray clock layout: one clock of the format on a solid colour.
void storeSolidClockLayout(const QString &format, const QColor &colour);

// SIGTERM, then SIGKILL when it does not end.
void stop(QProcess &process);

} // namespace quorvel::bench
