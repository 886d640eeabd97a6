/*
 * Launches the program under test as child processes and reaches the running one through
 * quorvelctl or a gdbus call. Each started process stays owned by the runner until its destructor,
 * so a test may hold the returned reference that long. Output is gathered on the process itself
 * and grows with each read.
 */
#include "tests/app/ProgramRunner.h"

#include "platform/system/BusService.h"
#include "tests/support/peers/Peers.h"

namespace quorvel::test {

ProgramRunner::~ProgramRunner()
{
    for (auto &p : m_processes)
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(3000);
        }
}

QProcess &ProgramRunner::start(const QStringList &arguments, const QStringList &extraEnv)
{
    QProcessEnvironment env = m_host.environment();
    // Splits at the first '=' only, so "A=b=c" sets A to "b=c"; an entry replaces the host's value
    // of the same name.
    for (const QString &entry : extraEnv)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(binDir() + QStringLiteral("/quorvel"), arguments);
    process->waitForStarted(kStartMs);
    // The vector may move its pointers as it grows, but each QProcess stays put, so references
    // from earlier starts remain valid.
    m_processes.push_back(std::move(process));
    return *m_processes.back();
}

QString ProgramRunner::output(QProcess &quorvel) const
{
    // Kept on the process, since reading takes it out of the channel.
    const QString text = quorvel.property("output").toString() + QString::fromLocal8Bit(quorvel.readAll());
    quorvel.setProperty("output", text);
    return text;
}

ProcessResult ProgramRunner::quorvelctl(const QStringList &args) const
{
    return runProgram(QStringLiteral("quorvelctl"), args, m_host.environmentEntries());
}

ProcessResult busAction(const QString &address, const QString &word)
{
    ProcessResult result;
    // A non-zero exit code lets callers retry until the name is owned; err stays empty.
    result.exitCode = runToEnd({QStringLiteral("gdbus"), QStringLiteral("call"), QStringLiteral("--address"), address,
                                QStringLiteral("--dest"), platform::kBusServiceName, QStringLiteral("--object-path"),
                                platform::kBusObjectPath, QStringLiteral("--method"),
                                platform::kBusInterface + QStringLiteral(".Action"), word},
                               {}, &result.out, std::chrono::seconds(5));
    return result;
}

} // namespace quorvel::test
