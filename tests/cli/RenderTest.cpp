// quorvelctl render: the picture for a moment in the local time zone, the unknown moment,
// skins found in the data folders, and the messages and status 2 for unusable inputs and
// outputs.
#include "tests/support/ScopedEnv.h"
#include "tests/support/SkinFixture.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using quorvel::test::ColourSkin;
using quorvel::test::handPixel;
using quorvel::test::runProgram;
using quorvel::test::runProgramUnder;

namespace {

bool oneColour(const QImage &img)
{
    // Every pixel is compared with the top left one, and the first difference ends the search. An
    // empty image counts as one colour.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != img.pixel(0, 0))
                return false;
    return true;
}

// Copies a skin's folder into dataFolder/Images, the skin file itself under each of skinNames.
void install(const QString &skin, const QString &dataFolder, const QStringList &skinNames)
{
    const QDir from = QFileInfo(skin).absoluteDir();
    const QDir to(dataFolder + "/Images");
    ASSERT_TRUE(to.mkpath("."));
    for (const QString &name : from.entryList(QDir::Files)) {
        // The skin file takes the new names while every other file keeps its own. A line such as
        // face=face.png in the skin therefore still finds its picture in the same folder. With
        // clock0.cfg and clock1.cfg as names, the skin is copied twice and face.png once.
        const bool isSkin = name == QFileInfo(skin).fileName();
        for (const QString &target : isSkin ? skinNames : QStringList{name})
            ASSERT_TRUE(QFile::copy(from.filePath(name), to.filePath(target))) << target.toStdString();
    }
}

} // namespace

TEST(RenderAnalog, DrawsTheMomentInLocalTime)
{
    // The angle runs clockwise in degrees from twelve, and the distance is in pixels from the
    // centre at (30, 30). The hour hand is blue and moves 30 degrees an hour plus half a degree a
    // minute; the minute hand is green. 05:30 at +02:00 is 03:30 UTC, so they point to 3 * 30 + 15
    // = 105 and to 180. A white probe is a place where no hand may be, such as 90 degrees in
    // India, where the hour hand would stand in UTC.
    struct Probe {
        double angle, distance;
        Qt::GlobalColor colour;
    };
    struct Case {
        const char *tz;
        QStringList at;  // the --at option, or none for --unknown
        std::vector<Probe> probes;
    } cases[] = {
        {"UTC", {"--at", "2026-03-04T03:00:00Z"}, {{90, 15, Qt::blue}, {0, 20, Qt::green}}},
        // 03:00 UTC is 08:30 in India: hour hand at 255 degrees, minute hand down.
        {"Asia/Kolkata", {"--at", "2026-03-04T03:00:00Z"}, {{255, 15, Qt::blue}, {180, 20, Qt::green}, {90, 15, Qt::white}}},
        {"UTC", {"--at", "2026-03-04T05:30:00+02:00"}, {{105, 15, Qt::blue}, {180, 20, Qt::green}}},
        {"UTC", {"--unknown"}, {{0, 15, Qt::white}, {0, 0, Qt::magenta}}},
    };
    for (const Case &c : cases) {
        ColourSkin skin;
        QTemporaryDir out;
        const QString png = out.filePath("clock.png");
        const auto r = runProgram("quorvelctl", QStringList{"render", "analog", "--skin", skin.file} + c.at + QStringList{"--out", png},
                                  {QStringLiteral("TZ=") + c.tz});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QImage img(png);
        ASSERT_EQ(img.size(), QSize(60, 60)) << c.tz;
        // Colours are compared by name, so a failure prints them as #rrggbb.
        for (const Probe &p : c.probes)
            EXPECT_EQ(img.pixelColor(handPixel({30, 30}, p.angle, p.distance)).name().toStdString(),
                      QColor(p.colour).name().toStdString())
                << c.tz << " " << c.at.join(" ").toStdString() << " angle " << p.angle;
    }
}

TEST(RenderAnalog, ShippedSkinsRender)
{
    QTemporaryDir out;
    for (const char *name : {"clock0.cfg", "clock1.cfg", "clock2.cfg"}) {
        const QString png = out.filePath(QString::fromLatin1(name) + ".png");
        // A shipped skin is found in the program's data folder from any working folder.
        const auto r = runProgram("quorvelctl", {"render", "analog", "--skin", QString("Images/") + name, "--out", png});
        EXPECT_EQ(r.exitCode, 0) << name << r.err.toStdString();
        const QImage img(png);
        // The face's name follows from the skin's: clock1.cfg has clock1_face.png beside it.
        const QImage face(quorvel::test::binDir() + "/Images/" + QString(name).replace(".cfg", "_face.png"));
        // Without this a missing face would go unnoticed if the program's picture failed to load
        // as well, because two null images have equal sizes.
        ASSERT_FALSE(face.isNull()) << name;
        EXPECT_EQ(img.size(), face.size()) << name;
        EXPECT_FALSE(oneColour(img)) << name;
    }
}

TEST(RenderAnalog, RelativeSkinsAreFoundInTheUsersDataFirst)
{
    const quorvel::test::ScopedUserDirs dirs;
    const QString userData = dirs.path() + "/data", systemData = dirs.path() + "/system";
    const quorvel::test::ScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(userData).constData());
    // The first entry does not exist: the search has to pass over it and go on to the next folder
    // in the list.
    const quorvel::test::ScopedEnv dataDirs("XDG_DATA_DIRS", QFile::encodeName("/nonexistent:" + systemData).constData());
    // The user's skin is 60 x 60, the system's 40 x 40.
    const ColourSkin user;
    quorvel::test::SkinFixture system;
    system.image("face.png", {40, 40}, Qt::white);
    const QString systemSkin = system.skin("s.cfg", "face=face.png\n");
    // The user's folder gets only clock0 and the system's gets clock0 and clock1, so each of the
    // three cases has a different first place where its skin is found. The size of the picture
    // tells which one was used, which works only while the three faces differ in size.
    install(user.file, userData + "/quorvel", {"clock0.cfg"});
    install(systemSkin, systemData + "/quorvel", {"clock0.cfg", "clock1.cfg"});
    const QImage shipped(quorvel::test::binDir() + "/Images/clock2_face.png");
    const struct {
        const char *skin;
        QSize size;
    } cases[] = {
        {"Images/clock0.cfg", {60, 60}},        // the user's over the system's and the program's
        {"Images/clock1.cfg", {40, 40}},        // the system's over the program's
        {"Images/clock2.cfg", shipped.size()},  // the program's
    };
    QTemporaryDir out;
    for (const auto &c : cases) {
        const QString png = out.filePath("clock.png");
        const auto r = runProgram("quorvelctl", {"render", "analog", "--skin", c.skin, "--out", png});
        ASSERT_EQ(r.exitCode, 0) << c.skin << ": " << r.err.toStdString();
        EXPECT_EQ(QImage(png).size(), c.size) << c.skin;
    }
}

TEST(RenderAnalog, UnusableInputsAndOutputsAreStatusTwo)
{
    ColourSkin good;
    quorvel::test::SkinFixture fx;
    const QString noFace = fx.skin("noface.cfg", "face=missing-face.png\n");
    const QString emptySkin = fx.skin("empty.cfg", "");
    const QString absent = fx.path("absent.cfg");
    // Opening a FIFO to read waits until somebody writes to it. The program therefore has to look
    // at the kind of file first, or this test would hang; the same goes for the face picture
    // below. Reading /dev/zero, in turn, would never come to an end.
    const QString fifo = quorvel::test::makeFifo(fx.path("fifo.cfg"));
    quorvel::test::makeFifo(fx.path("fifo.png"));
    const QString fifoFace = fx.skin("fifoface.cfg", "face=fifo.png\n");
    // A comment line that takes the skin past its 1 MiB.
    const QString huge = fx.skin("huge.cfg", "face=face.png\n;" + QString(1 << 20, 'x') + "\n");
    QTemporaryDir out;
    const QString png = out.filePath("x.png");
    struct Case {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"--skin", absent, "--out", png}, "absent.cfg"},
        {{"--skin", noFace, "--out", png}, "missing-face.png"},
        {{"--skin", emptySkin, "--out", png}, "names no face"},
        {{"--skin", "/dev/zero", "--out", png}, "\"/dev/zero\": not a regular file"},
        {{"--skin", fifo, "--out", png}, "fifo.cfg\": not a regular file"},
        {{"--skin", fifoFace, "--out", png}, "fifo.png\": not a regular file"},
        {{"--skin", huge, "--out", png}, "huge.cfg\": larger than 1048576 bytes"},
        {{"--skin", good.file, "--out", out.filePath("no/such/dir/x.png")}, "cannot write"},
        {{"--skin", good.file, "--out", png, "--at", "yesterday"}, "malformed time 'yesterday'"},
        {{"--skin", good.file}, "--out is required"},
        {{"--out", png}, "--skin is required"},
        {{"--skin", good.file, "--out", png, "--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--skin"}, "--skin needs a value"},
    };
    for (const Case &c : cases) {
        const auto r = runProgram("quorvelctl", QStringList{"render", "analog"} + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << c.message << ": " << r.err.toStdString();
    }
    const auto unknownTarget = runProgram("quorvelctl", {"render", "sundial", "--out", png});
    EXPECT_EQ(unknownTarget.exitCode, 2);
    EXPECT_TRUE(unknownTarget.err.contains("unknown target 'sundial'")) << unknownTarget.err.toStdString();
    // The runs above that name a writable output nearly all name this one file, so a single look
    // at the end shows that none of them left a picture behind.
    EXPECT_FALSE(QFile::exists(png));
}

// A write that fails half-way (the file size limit stands in for a full disk) is status 2
// and leaves the picture that was there as it was, with no temporary file beside it.
TEST(RenderAnalog, FailedWriteKeepsTheExistingPicture)
{
    QTemporaryDir out;
    const QString png = out.filePath("clock.png");
    QFile existing(png);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // 300 bytes stay below the size limit set for the program, so the old file itself is no
    // obstacle. They are not a picture, so any rewriting of them shows.
    const QByteArray before(300, 'x');
    existing.write(before);
    existing.close();
    // The limit counts in blocks of 512 or 1024 bytes, depending on the shell, so files end at 1
    // or 2 KiB. Going past it normally kills a process with SIGXFSZ. The trap ignores that signal,
    // the program inherits this, and its write fails with "File too large" instead, as an ordinary
    // error it can report.
    const auto r = runProgramUnder("ulimit -f 2; trap '' XFSZ", "quorvelctl",
                                   {"render", "analog", "--skin", "Images/clock0.cfg", "--out", png});
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("cannot write \"" + png + "\": File too large")) << r.err.toStdString();
    // Opened anew by path, so this reads whatever file now bears the name, even if the old one had
    // been replaced.
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), before);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"clock.png"});
}
