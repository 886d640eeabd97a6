/*
 * Starts a child process, waits for it within a time limit and returns its exit code and both
 * output streams as text. Each function that runs a program builds a command line and passes it to
 * run(), which blocks until the child ends. The child inherits this process's environment with the
 * extra entries laid over it.
 */
#include "tests/support/RunProcess.h"
#include "tests/support/TestEnv.h"

#include <QProcess>

#include <unistd.h>

namespace quorvel::test {

namespace {

ProcessResult run(const QString &executable, const QStringList &args, const QStringList &extraEnv, int timeoutMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &kv : extraEnv) {
        // Splits at the first '=' only, so "A=b=c" sets A to "b=c".
        const qsizetype eq = kv.indexOf('=');
        env.insert(kv.left(eq), kv.mid(eq + 1));
    }
    p.setProcessEnvironment(env);
    p.start(executable, args);
    ProcessResult r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Reaps the killed child before p goes; exitCode stays -1, the value a crash gives too.
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace

ProcessResult runProgram(const QString &program, const QStringList &args, const QStringList &extraEnv,
                         int timeoutMs)
{
    return run(binDir() + "/" + program, args, extraEnv, timeoutMs);
}

ProcessResult runProgramUnder(const QString &shellSetup, const QString &program, const QStringList &args,
                              const QStringList &extraEnv)
{
    // sh takes the word after the script as $0 and the rest as $@, so arguments need no quoting;
    // exec keeps the limits and redirections and makes the program's status the shell's.
    return run(QStringLiteral("/bin/sh"),
               QStringList{QStringLiteral("-c"), shellSetup + QStringLiteral("\nexec \"$0\" \"$@\""),
                           binDir() + "/" + program} + args,
               extraEnv, 30000);
}

Invocation unprivilegedInvocation(const QString &executable, const QStringList &args)
{
    if (::geteuid() != 0)
        return {executable, args};
    return {QStringLiteral("setpriv"),
            QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                        QStringLiteral("--clear-groups"), executable} + args};
}

ProcessResult runProgramUnprivileged(const QString &program, const QStringList &args, const QStringList &extraEnv)
{
    const Invocation inv = unprivilegedInvocation(binDir() + "/" + program, args);
    return run(inv.program, inv.args, extraEnv, 30000);
}

} // namespace quorvel::test
