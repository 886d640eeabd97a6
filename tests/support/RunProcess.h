// Runs an executable from the build tree and collects its output, for command-line tests.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace quorvel::test {

struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs bin/<program> with args; extraEnv entries ("NAME=value") are added to the environment.
ProcessResult runProgram(const QString &program, const QStringList &args,
                         const QStringList &extraEnv = {}, int timeoutMs = 30000);

// The same, started by /bin/sh after the shell commands shellSetup (limits, redirections:
// "ulimit -f 1", "exec >/dev/full").
ProcessResult runProgramUnder(const QString &shellSetup, const QString &program, const QStringList &args,
                              const QStringList &extraEnv = {});

// Like runProgram, run by a user whom the modes of files and folders bind: this one, or
// nobody (uid 65534, no groups) when this process runs as root, whom no mode stops.
// The program and arguments that start executable as that user (setpriv when root).
struct Invocation {
    QString program;
    QStringList args;
};
Invocation unprivilegedInvocation(const QString &executable, const QStringList &args);

ProcessResult runProgramUnprivileged(const QString &program, const QStringList &args,
                                     const QStringList &extraEnv = {});

} // namespace quorvel::test
