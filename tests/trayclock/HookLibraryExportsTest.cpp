// libTrayClock.so exports its hook procedure alone: the code linked into it (the drawers,
// the options, Qt-facing helpers) never binds to or overrides the host's copy of it.
#include "tests/support/TestEnv.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

TEST(HookLibrary, ExportsTrayHookProcAlone)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {"-D", "--defined-only", binDir() + QStringLiteral("/libTrayClock.so")});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList names;
    for (const QByteArray &line : nm.readAllStandardOutput().split('\n'))
        if (const QList<QByteArray> f = line.simplified().split(' '); f.size() == 3)
            names << QString::fromLatin1(f[2]);
    EXPECT_EQ(names, QStringList{QStringLiteral("TrayHookProc")});
}

} // namespace
} // namespace quorvel::test
