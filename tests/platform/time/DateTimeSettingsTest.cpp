// The desktop's date and time settings: found on PATH, the current desktop's first, and
// started with its argument vector as it stands.
#include "platform/time/DateTimeSettings.h"

#include "tests/support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace quorvel::platform;
using quorvel::test::ScopedEnv;

namespace {

// A fake settings program that writes its arguments, one a line, to a file.
void fakeProgram(const QTemporaryDir &dir, const QString &name)
{
    QFile f(dir.filePath(name));
    // ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"${0%/*}/ran\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

TEST(DateTimeSettings, TheCurrentDesktopsOwnGoesFirst)
{
    QTemporaryDir dir;
    fakeProgram(dir, QStringLiteral("gnome-control-center"));
    fakeProgram(dir, QStringLiteral("xfce4-datetime-settings"));
    // PATH holds nothing but this folder, so settings programs installed on the machine can't be
    // found instead.
    ScopedEnv path("PATH", dir.path().toLocal8Bit().constData());
    {
        ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
        const auto line = findDateTimeSettings();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->program, dir.filePath(QStringLiteral("xfce4-datetime-settings")));
        EXPECT_TRUE(line->arguments.isEmpty());
    }
    // Both programs are still there, so only the desktop's name changes the choice. The variable
    // is a colon-separated list, and here the match is its second entry.
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    const auto line = findDateTimeSettings();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->program, dir.filePath(QStringLiteral("gnome-control-center")));
    EXPECT_EQ(line->arguments, QStringList{QStringLiteral("datetime")});
}

TEST(DateTimeSettings, StartsTheProgramWithItsArgumentsOrSaysWhatIsMissing)
{
    QTemporaryDir dir;
    // A null value unsets the variable, so no desktop is preferred.
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", nullptr);
    {
        // The folder is still empty at this point, so the search must fail and name what it looked
        // for.
        ScopedEnv path("PATH", dir.path().toLocal8Bit().constData());
        const Status<> missing = openDateTimeSettings();
        EXPECT_FALSE(missing.ok());
        EXPECT_TRUE(missing.message.contains(QLatin1String("gnome-control-center"))) << missing.message.toStdString();
    }
    fakeProgram(dir, QStringLiteral("gnome-control-center"));
    ScopedEnv path("PATH", dir.path().toLocal8Bit().constData());
    ASSERT_TRUE(openDateTimeSettings().ok());
    QFile ran(dir.filePath(QStringLiteral("ran")));
    // The program runs on its own after the call returns, so its file is awaited for up to 100
    // rounds of 20 ms, two seconds.
    for (int i = 0; i < 100 && !ran.exists(); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    // The path comes from $0, and the single line after it shows that exactly one argument was
    // passed.
    EXPECT_EQ(ran.readAll(), dir.filePath(QStringLiteral("gnome-control-center")).toLocal8Bit() + "\ndatetime\n");
}
