// The two processes of a user's desktop session, and how a test reaches their windows.
#include "tests/shell/ProgramProcess.h"

#include "options/ProgramRequests.h"
#include "platform/desktop/SessionWindow.h"
#include "tests/support/RunProcess.h"
#include "tests/support/desktop/DesktopSession.h"

#include <QRegularExpression>
#include <QTest>

namespace quorvel::test {

namespace {

constexpr int kStartMs = 20000;  // both processes under the sanitizers

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

ProgramProcess::ProgramProcess()
{
    m_runtimeEnv.emplace("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit().constData());
}

ProgramProcess::~ProgramProcess()
{
    // The program first, so that it takes its hook off a running taskbar.
    stop(m_program);
    stop(m_tray);
}

bool ProgramProcess::start(QProcess &process, const QString &executable, const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QStringList extra = desktop().environment() << m_fonts.env();
    for (const QString &entry : extra)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(binDir() + QLatin1Char('/') + executable, arguments);
    return process.waitForStarted(kStartMs);
}

bool ProgramProcess::startTray()
{
    return start(m_tray, QStringLiteral("quorvel-tray"), {}) &&
           desktop().waitForWindow(QStringLiteral("TrayClockWClass"), std::chrono::milliseconds(kStartMs)).has_value();
}

bool ProgramProcess::startProgram(const QStringList &arguments)
{
    if (!start(m_program, QStringLiteral("quorvel"), arguments))
        return false;
    return QTest::qWaitFor([this] { return platform::FindWindowA(actions::kMainWindowClass) != 0 || !programRunning(); },
                           kStartMs) &&
           programRunning();
}

std::optional<int> ProgramProcess::waitForProgramEnd(int timeoutMs)
{
    if (!QTest::qWaitFor([this] { return !programRunning(); }, timeoutMs))
        return std::nullopt;
    return m_program.exitCode();
}

QString ProgramProcess::programOutput()
{
    m_output += QString::fromLocal8Bit(m_program.readAll());
    return m_output;
}

int ProgramProcess::action(const QString &word) const
{
    return runProgram(QStringLiteral("quorvelctl"), {QStringLiteral("action"), word}).exitCode;
}

QString ProgramProcess::windowList() const
{
    QString out;
    if (desktop().run({QStringLiteral("wmctrl"), QStringLiteral("-lp")}, &out) != 0)
        return {};
    return out;
}

QList<qulonglong> ProgramProcess::windowsTitled(const QString &title) const
{
    // The window manager's list of the windows it manages: a native child of a window
    // carries its title too, but is no window of its own.
    QList<qulonglong> ids;
    const qint64 pid = m_program.processId();
    const QString out = windowList();
    if (pid == 0)
        return ids;
    // "<id> <desktop> <pid> <host> <title>"
    static const QRegularExpression line(QStringLiteral("^(0x[0-9a-f]+)\\s+\\S+\\s+(\\d+)\\s+\\S+\\s(.*)$"));
    for (const QString &entry : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(entry);
        // The title exactly as the form gives it: nothing added.
        if (m.hasMatch() && m.captured(2).toLongLong() == pid && m.captured(3) == title)
            ids << m.captured(1).toULongLong(nullptr, 16);
    }
    return ids;
}

bool ProgramProcess::waitForWindows(const QString &title, int count, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return windowsTitled(title).size() == count; }, timeoutMs);
}

} // namespace quorvel::test
