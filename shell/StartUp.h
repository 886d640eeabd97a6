// The program from process start to the end of its message loop: the earlier product asked
// to exit, the loader detected, a single instance per user session, the hook library
// loaded and the hidden main window created with the command line.
#pragma once

#include <QStringList>

namespace quorvel::shell {

class OnDemandWindows;
class TaskbarHook;

// Exit statuses beside 0.
inline constexpr int kExitCannotStart = 1;   // the runtime folder or the window refused
inline constexpr int kExitHookFailure = 3;   // the hook library did not load or install

// Runs the start-up sequence and the message loop on the QApplication that exists; the
// process's exit status. The settings root must not be initialised yet: this does it, and
// finalises it at the end.
int RunQuorvel(const QStringList &arguments, TaskbarHook &hook, OnDemandWindows &windows);

} // namespace quorvel::shell
