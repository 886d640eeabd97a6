/*
 * Runs the peer as a child process, writes commands to its stdin and gathers its stdout lines in
 * m_lines. Two kinds of reader share that list: waitFor() moves the m_taken cursor past the line
 * it returns, while linesAfter() scans the whole list and takes nothing. Output is only read
 * inside these waits, so lines() shows what the last one collected.
 */
#include "tests/support/session/SessionPeer.h"

#include "tests/support/RunProcess.h"

#include <QDeadlineTimer>
#include <QFile>

#include <stdexcept>

namespace quorvel::test {

QString recordingHookPath()
{
    return QStringLiteral(QUORVEL_RECORDING_HOOK);
}

QString hooklessLibraryPath()
{
    return QStringLiteral(QUORVEL_HOOKLESS_LIBRARY);
}

SessionPeer::SessionPeer(const QStringList &extraEnv, User user) : m_process(std::make_unique<QProcess>())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The split is at the first '=', so "A=b=c" sets A to "b=c".
    for (const QString &kv : extraEnv) {
        const qsizetype eq = kv.indexOf('=');
        env.insert(kv.left(eq), kv.mid(eq + 1));
    }
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString program = QStringLiteral(QUORVEL_SESSION_PEER);
    if (user == User::Unprivileged) {
        const Invocation inv = unprivilegedInvocation(program, {});
        m_process->start(inv.program, inv.args);
    } else {
        m_process->start(program, {});
    }
    if (!m_process->waitForStarted(10000))
        throw std::runtime_error("the session peer did not start");
    const auto ready = waitFor(QStringLiteral("ready"), 10000);
    if (!ready)
        throw std::runtime_error("the session peer did not get ready");
    // The peer reports its own pid, "ready 1234" giving 1234, which holds even if inv.program runs
    // it as a child.
    m_pid = ready->toLongLong();
}

SessionPeer::~SessionPeer()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    // End of input makes the peer quit its event loop; one still blocked after 5 seconds is
    // killed.
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

// An incomplete line stays in the process's buffer until its newline arrives.
void SessionPeer::readLines()
{
    while (m_process->canReadLine())
        m_lines << QString::fromUtf8(m_process->readLine()).trimmed();
}

std::optional<QString> SessionPeer::waitFor(const QString &prefix, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        readLines();
        for (qsizetype i = m_taken; i < m_lines.size(); ++i) {
            const QString &l = m_lines[i];
            // The added space keeps "hook" from matching "hookhost".
            if (l == prefix || l.startsWith(prefix + QLatin1Char(' '))) {
                // Lines skipped on the way are passed over for good: after "msg 5 1 0 0", "posted
                // 1", a wait for "posted" hides that msg line from later waitFor() calls, though
                // messages() still finds it.
                m_taken = i + 1;
                return l.mid(prefix.size()).trimmed();
            }
        }
        if (deadline.hasExpired() || m_process->state() == QProcess::NotRunning)
            return std::nullopt;
        // The wait is kept within 1 to 100 ms, so process state and deadline are checked
        // regularly.
        m_process->waitForReadyRead(static_cast<int>(std::max<qint64>(1, std::min<qint64>(100, deadline.remainingTime()))));
    }
}

void SessionPeer::write(const QString &line)
{
    m_process->write((line + QLatin1Char('\n')).toUtf8());
    m_process->waitForBytesWritten(1000);
}

std::optional<QString> SessionPeer::command(const QString &line, const QString &expect, int timeoutMs)
{
    write(line);
    return waitFor(expect, timeoutMs);
}

QStringList SessionPeer::linesAfter(const QString &prefix, int atLeast, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QStringList out;
    for (;;) {
        readLines();
        // Each pass recounts from the first line, so atLeast includes lines from before this call.
        out.clear();
        for (const QString &l : std::as_const(m_lines))
            if (l.startsWith(prefix))
                out << l.mid(prefix.size());
        if (out.size() >= atLeast || deadline.hasExpired() || m_process->state() == QProcess::NotRunning)
            return out;
        m_process->waitForReadyRead(50);
    }
}

QStringList SessionPeer::messages(int atLeast, int timeoutMs)
{
    return linesAfter(QStringLiteral("msg "), atLeast, timeoutMs);
}

QStringList SessionPeer::hooked(int atLeast, int timeoutMs)
{
    return linesAfter(QStringLiteral("hooked "), atLeast, timeoutMs);
}

// The peer splits commands at spaces and drops empty words, so "-" holds the place of an empty
// title. A "failed" answer does not match, so 0 comes back only after the time-out.
platform::HWND SessionPeer::window(const QString &className, const QString &title, platform::HWND parent)
{
    const auto r = command(QStringLiteral("window %1 %2 %3").arg(className, title.isEmpty() ? QStringLiteral("-") : title).arg(parent),
                           QStringLiteral("window"));
    return r ? r->toUInt() : 0;
}

void SessionPeer::kill()
{
    write(QStringLiteral("kill"));
    m_process->waitForFinished(5000);
}

ScopedRuntimeDir::ScopedRuntimeDir() : m_old(qgetenv("XDG_RUNTIME_DIR")), m_had(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
    // Others may enter it (so that a test can hand an unprivileged peer a path) but not write.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    // A SessionPeer copies the environment when constructed, so this object must exist first.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
}

ScopedRuntimeDir::~ScopedRuntimeDir()
{
    // m_had separates a variable that was unset from one set to an empty value.
    m_had ? void(qputenv("XDG_RUNTIME_DIR", m_old)) : void(qunsetenv("XDG_RUNTIME_DIR"));
}

} // namespace quorvel::test
