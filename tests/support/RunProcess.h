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

} // namespace quorvel::test
