// quorvel started as a user starts it, beside the test's quorvel-tray (its display, fonts,
// registry and runtime folder), and the ways a script reaches it: quorvelctl and the bus.
#pragma once

#include "tests/support/RunProcess.h"
#include "tests/tray/TrayFixture.h"

#include <QProcess>
#include <memory>
#include <vector>

namespace quorvel::test {

class ProgramRunner {
public:
    // From launch to a painted clock under the sanitizers.
    static constexpr int kStartMs = 15000;

    explicit ProgramRunner(const TrayHost &host) : m_host(host) {}
    ~ProgramRunner();  // kills what still runs
    ProgramRunner(const ProgramRunner &) = delete;
    ProgramRunner &operator=(const ProgramRunner &) = delete;

    // bin/quorvel with the arguments; extraEnv entries are "NAME=value".
    QProcess &start(const QStringList &arguments = {}, const QStringList &extraEnv = {});
    QString output(QProcess &quorvel) const;  // what it wrote so far, both channels
    ProcessResult quorvelctl(const QStringList &args) const;

private:
    const TrayHost &m_host;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// gdbus calling the program's Action method on the bus at address; the reply or the error
// in out.
ProcessResult busAction(const QString &address, const QString &word);

} // namespace quorvel::test
