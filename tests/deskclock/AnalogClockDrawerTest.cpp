// The analog clock drawer: time decoding, hand angles, pivots and rotation checked on the
// pixels of small solid-colour skins, the "unknown" image and failed images.
#include "deskclock/AnalogClockDrawer.h"
#include "deskclock/SkinFile.h"
#include "tests/support/SkinFixture.h"
#include "tests/support/TestEnv.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <type_traits>
using namespace quorvel::deskclock;

using namespace quorvel;
using namespace quorvel::core;
using quorvel::test::SkinFixture;

// The hands show a wall-clock time: a UTC instant must be converted first.
static_assert(!std::is_invocable_v<decltype(&TAnalogClockDrawer::Render), TAnalogClockDrawer &, UtcTime>);

namespace {

// A wall-clock time on a fixed date. Only the time of day matters to the hands.
LocalTime at(int h, int m, int s, int ms = 0)
{
    return localTimeOf(QDateTime(QDate(2026, 3, 4), QTime(h, m, s, ms)));
}

// The pixel at a given distance from the centre of the 60 x 60 dial, with the angle in degrees
// clockwise from 12.
QPoint along(double angle, double d) { return quorvel::test::handPixel({30, 30}, angle, d); }
using quorvel::test::ColourSkin;

QColor pixel(const QImage &img, QPoint p) { return img.pixelColor(p); }

} // namespace

TEST(AnalogClock, HandAngles)
{
    struct Case {
        int h, m, s;
        // Angles are not reduced to one turn: 15:30 puts the hour hand at 15.5 * 30 = 465. At
        // 23:59:59 the minute hand is at 59 * 6 + 59 * 0.1 = 359.9, and the hour hand at 23 * 30 +
        // 59 * 0.5 = 719.5, as seconds do not move it.
        double second, minute, hour;
    } cases[] = {
        {3, 0, 0, 0, 0, 90},
        {15, 30, 0, 0, 180, 465},  // 105 degrees: halfway between 3 and 4
        {23, 59, 59, 354, 359.9, 719.5},
        {0, 0, 15, 90, 1.5, 0},
    };
    for (const Case &c : cases) {
        const HandAngles a = handAngles(c.h, c.m, c.s);
        EXPECT_DOUBLE_EQ(a.second, c.second) << c.h << ":" << c.m << ":" << c.s;
        EXPECT_DOUBLE_EQ(a.minute, c.minute) << c.h << ":" << c.m << ":" << c.s;
        EXPECT_DOUBLE_EQ(a.hour, c.hour) << c.h << ":" << c.m << ":" << c.s;
    }
}

TEST(AnalogClock, HandsPointWhereTheTimeSays)
{
    const QColor blue(Qt::blue), green(Qt::green), red(Qt::red), white(Qt::white);
    // One expected colour. Blue is the hour hand, green the minute hand, red the second hand and
    // white the bare dial.
    struct Probe {
        double angle, distance;
        QColor colour;
    };
    // The white probes catch wrong angles. At 15:30 the hour hand belongs at 105: blue at 90 would
    // mean that the minutes were ignored, blue at 75 that the hand turned the wrong way. Where
    // hands overlap, a probe farther out lies beyond the tip of the shorter hand and so finds the
    // one beneath.
    struct Case {
        const char *name;
        bool secondHand;
        LocalTime time;
        std::vector<Probe> probes;
    } cases[] = {
        {"03:00:00", true, at(3, 0, 0),
         {{90, 15, blue}, {105, 15, white}, {0, 20, green}, {0, 25, red}, {180, 10, white}}},
        {"15:30:00 (hour at 465)", true, at(15, 30, 0),
         {{105, 15, blue}, {90, 15, white}, {75, 15, white}, {180, 20, green}, {0, 24, red}}},
        {"00:00:15", true, at(0, 0, 15), {{90, 20, red}, {0, 15, blue}, {0, 22, green}}},
        // Milliseconds are dropped: at 15.999 s the second hand is still at 90, not 96.
        {"00:00:15.999", true, at(0, 0, 15, 999), {{90, 20, red}}},
        {"00:00:16", true, at(0, 0, 16), {{90, 20, white}}},
        {"00:00:15 without second hand", false, at(0, 0, 15), {{90, 20, white}, {0, 15, blue}}},
        // The hour hand is drawn last: where all three overlap, it is on top.
        {"12:00:00 stacking", true, at(12, 0, 0), {{0, 10, blue}, {0, 22, green}, {0, 25, red}}},
    };
    for (const Case &c : cases) {
        ColourSkin skin(c.secondHand);
        TAnalogClockDrawer drawer;
        ASSERT_TRUE(drawer.LoadSkin(skin.file));
        EXPECT_TRUE(drawer.FailedImages().isEmpty()) << drawer.FailedImages().join(",").toStdString();
        const QImage img = drawer.Render(c.time);
        // Stops here on a wrong size, since the probes below would miss their places or fall
        // outside the picture.
        ASSERT_EQ(img.size(), QSize(60, 60));
        for (const Probe &p : c.probes) {
            // Hides the helper at() for the rest of this loop body.
            const QPoint at = along(p.angle, p.distance);
            EXPECT_EQ(pixel(img, at).name().toStdString(), p.colour.name().toStdString())
                << c.name << ": angle " << p.angle << " distance " << p.distance << " pixel "
                << at.x() << "," << at.y();
        }
    }
}

TEST(AnalogClock, PivotLiesOnTheDialCentre)
{
    // The second hand (4 px wide, pivot 1 px from its left edge, 4 px above its bottom)
    // at 12: its tail covers columns 29..32 and rows 30..33, below the other hands' tails.
    ColourSkin skin;
    TAnalogClockDrawer drawer;
    ASSERT_TRUE(drawer.LoadSkin(skin.file));
    const QImage img = drawer.Render(at(0, 0, 0, 1));  // all hands at 12
    // With the pivot at (30, 30), the left edge is 30 - 1 = 29 and the right one 29 + 3 = 32,
    // while the last row is 30 + 4 - 1 = 33. Each red pixel on an edge has a white neighbour just
    // outside, so a shift of one pixel in any direction fails.
    EXPECT_EQ(pixel(img, {30, 33}).name(), QColor(Qt::red).name());
    EXPECT_EQ(pixel(img, {30, 34}).name(), QColor(Qt::white).name());
    EXPECT_EQ(pixel(img, {29, 33}).name(), QColor(Qt::red).name());
    EXPECT_EQ(pixel(img, {32, 33}).name(), QColor(Qt::red).name());
    EXPECT_EQ(pixel(img, {28, 33}).name(), QColor(Qt::white).name());
    EXPECT_EQ(pixel(img, {33, 33}).name(), QColor(Qt::white).name());
}

TEST(AnalogClock, UnknownTimeCentresTheUnknownImageAndDrawsNoHand)
{
    // The top left corner is half the difference of the two sizes. For a face 60 wide and an image
    // 7 wide that is 26.5, which goes to the even 26, while 27.5 goes to 28. Always rounding up or
    // always down would fail one of the rows.
    struct Case {
        QSize face, unknown;
        QPoint topLeft;  // halves round to even
    } cases[] = {
        {{60, 60}, {7, 5}, {26, 28}},   // 26.5 -> 26, 27.5 -> 28
        {{41, 41}, {6, 6}, {18, 18}},   // 17.5 -> 18
        {{41, 40}, {8, 3}, {16, 18}},   // 16.5 -> 16, 18.5 -> 18
        {{40, 40}, {10, 4}, {15, 18}},  // exact
    };
    for (const Case &c : cases) {
        SkinFixture fx;
        fx.image("face.png", c.face, Qt::white);
        fx.image("unknown.png", c.unknown, Qt::magenta);
        // A loadable hour hand is part of the skin on purpose: if it were drawn for the unknown
        // time, blue pixels would show up in the comparison.
        fx.image("hour.png", {5, 15}, Qt::blue);
        const QString file = fx.skin("c.cfg", "face=face.png\nunknown=unknown.png\nh_hand=hour.png\n");
        TAnalogClockDrawer drawer;
        ASSERT_TRUE(drawer.LoadSkin(file));
        const QImage img = drawer.Render(kUnknownTime);
        const QRect expected(c.topLeft, c.unknown);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor want = expected.contains(x, y) ? QColor(Qt::magenta) : QColor(Qt::white);
                // Each pixel of the picture is compared, so stray drawing outside the centred
                // image is found too. Asserting stops at the first mismatch instead of reporting
                // thousands.
                ASSERT_EQ(img.pixelColor(x, y).name().toStdString(), want.name().toStdString())
                    << "face " << c.face.width() << "x" << c.face.height() << " at " << x << "," << y;
            }
    }
}

TEST(AnalogClock, DrawsAtThePaintersOrigin)
{
    ColourSkin skin;
    TAnalogClockDrawer drawer;
    ASSERT_TRUE(drawer.LoadSkin(skin.file));
    QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
    // Black appears nowhere in the skin, so any pixel outside the dial that gets painted stands
    // out.
    img.fill(Qt::black);
    QPainter g(&img);
    // The dial now covers columns 20 to 79 and rows 10 to 69.
    g.translate(20, 10);
    drawer.Draw(g, at(3, 0, 0));
    drawer.Draw(g, at(3, 0, 0));  // twice: the origin must survive a draw
    // Painting has to be finished before the pixels are read.
    g.end();
    EXPECT_EQ(img.pixelColor(along(90, 15) + QPoint(20, 10)).name(), QColor(Qt::blue).name());
    // Just left of the dial, then its first pixel, then the one diagonally past its last. A
    // translation left over from the first draw would move the second one off this area.
    EXPECT_EQ(img.pixelColor(19, 10).name(), QColor(Qt::black).name());
    EXPECT_EQ(img.pixelColor(20, 10).name(), QColor(Qt::white).name());
    EXPECT_EQ(img.pixelColor(80, 70).name(), QColor(Qt::black).name());
}

TEST(AnalogClock, FailedImagesAreSkipped)
{
    // A size of -1 x -1 means no usable face. A missing face key gives that size too but is no
    // failed image, as nothing was asked for. The face in the subfolder is 12 x 8, so its size
    // proves which of the two files was loaded.
    struct Case {
        const char *name;
        QString lines;
        QSize size;
        int failed;
    } cases[] = {
        {"missing face", "face=nothing.png\nh_hand=hour.png\n", {-1, -1}, 1},
        {"no face key", "h_hand=hour.png\n", {-1, -1}, 0},
        {"garbage hand", "face=face.png\nh_hand=garbage.png\nm_hand=none.png\n", {30, 30}, 2},
        {"Windows separators", "face=sub\\face.png\n", {12, 8}, 0},
        {"face is a FIFO", "face=fifo.png\nh_hand=hour.png\n", {-1, -1}, 1},
        {"hand is a folder", "face=face.png\nh_hand=sub\n", {30, 30}, 1},
    };
    for (const Case &c : cases) {
        SkinFixture fx;
        fx.image("face.png", {30, 30}, Qt::white);
        fx.image("hour.png", {5, 10}, Qt::blue);
        // Serves both as the folder of the second face and as a hand "image" that is really a
        // folder.
        QDir().mkpath(fx.path("sub"));
        fx.image("sub/face.png", {12, 8}, Qt::white);
        QFile garbage(fx.path("garbage.png"));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        // Starts with the PNG signature, so the file looks like an image by its first bytes and
        // only fails when it is decoded.
        garbage.write("\x89PNG\r\n\x1a\nnot really");
        garbage.close();
        // Opening a FIFO for reading normally blocks until a writer appears, so a drawer that
        // simply opened it would hang this test.
        quorvel::test::makeFifo(fx.path("fifo.png"));
        TAnalogClockDrawer drawer;
        // Broken images do not fail the load, not even a broken face: the skin counts as loaded,
        // and the failures are reported separately.
        ASSERT_TRUE(drawer.LoadSkin(fx.skin("c.cfg", c.lines))) << c.name;
        EXPECT_TRUE(drawer.Loaded()) << c.name;
        EXPECT_EQ(drawer.GetClockSize(), c.size) << c.name;
        EXPECT_EQ(drawer.FailedImages().size(), c.failed) << c.name;
        // Asserted because the loop below indexes both lists side by side: error i must mention
        // failed image i.
        ASSERT_EQ(drawer.ImageErrors().size(), c.failed) << c.name;
        for (int i = 0; i < c.failed; ++i)
            EXPECT_TRUE(drawer.ImageErrors()[i].contains(drawer.FailedImages()[i])) << drawer.ImageErrors()[i].toStdString();
        // Drawing skips the failed parts: without a face there is no picture; with one,
        // the failed hands leave the plain white face.
        for (LocalTime time : {at(3, 0, 0), kUnknownTime}) {
            const QImage img = drawer.Render(time);
            // Without a face the result is a null image even when the hour hand loaded. Its height
            // is 0, so the pixel loop below is then not entered.
            EXPECT_EQ(img.isNull(), !c.size.isValid()) << c.name;
            if (!img.isNull()) {
                EXPECT_EQ(img.size(), c.size) << c.name;
            }
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    ASSERT_EQ(img.pixel(x, y), 0xFFFFFFFFu) << c.name << " at " << x << "," << y;
        }
    }
}

TEST(AnalogClock, UnreadableSkinLoadsNothing)
{
    SkinFixture fx;
    // A good face is there, so each failure below comes from the skin file itself.
    fx.image("face.png", {30, 30}, Qt::white);
    const QString file = fx.path("absent.cfg");
    // Skins are read from regular files of at most 1 MiB: a FIFO would block, a device or a
    // huge file exhaust memory.
    for (const QString &unreadable :
         {file, quorvel::test::makeFifo(fx.path("fifo.cfg")), fx.path("."), QString("/dev/zero"),
          fx.skin("huge.cfg", "face=face.png\n;" + QString(SkinFile::kMaxBytes, 'x') + "\n")}) {
        // Returns a drawer even when the skin can't be read. Callers must ask Loaded(), as the
        // pointer alone tells nothing.
        const auto drawer = TAnalogClockDrawer::CreateFromSkin(unreadable);
        EXPECT_FALSE(drawer->Loaded()) << unreadable.toStdString();
        EXPECT_EQ(drawer->GetClockSize(), QSize(-1, -1));
        // The message has to name the path, so that a user can tell which skin was meant.
        EXPECT_TRUE(drawer->LastError().contains(unreadable)) << drawer->LastError().toStdString();
        EXPECT_TRUE(drawer->Render(at(3, 0, 0)).isNull());
    }
    // A skin of exactly the cap is read.
    const QString full = fx.skin("full.cfg", "face=face.png\n;" + QString(SkinFile::kMaxBytes - 24, 'x') + "\n");
    // The filler is 24 bytes short of the cap: 16 for the text around it and 8 that skin() adds.
    // This check fails first if either length changes, before the limit is tested with a wrong
    // size.
    ASSERT_EQ(QFileInfo(full).size(), SkinFile::kMaxBytes);
    EXPECT_EQ(TAnalogClockDrawer::CreateFromSkin(full)->GetClockSize(), QSize(30, 30));

    // Loading again replaces what was there.
    ColourSkin skin;
    TAnalogClockDrawer d;
    ASSERT_TRUE(d.LoadSkin(skin.file));
    EXPECT_EQ(d.GetClockSize(), QSize(60, 60));
    // The failed load must also drop the 60 x 60 skin loaded before, rather than go on showing it.
    EXPECT_FALSE(d.LoadSkin(file));
    EXPECT_EQ(d.GetClockSize(), QSize(-1, -1));
}

TEST(AnalogClock, ShippedSkinsLoadWhole)
{
    for (const char *name : {"clock0.cfg", "clock1.cfg", "clock2.cfg"}) {
        const QString file = quorvel::test::binDir() + "/Images/" + name;
        // Read a second time on its own because the test needs the image paths and pivots behind
        // the drawer. The result is used only after the assertion below has passed.
        const quorvel::platform::Result<SkinFile> skin = SkinFile::read(file);
        ASSERT_TRUE(skin) << name << ": " << skin.status().message.toStdString();
        TAnalogClockDrawer drawer;
        ASSERT_TRUE(drawer.LoadSkin(file)) << name;
        EXPECT_TRUE(drawer.FailedImages().isEmpty()) << name << drawer.FailedImages().join(",").toStdString();
        const QSize size = drawer.GetClockSize();
        // Also rules out the -1 x -1 of a drawer without a face before the size is used for the
        // checks below.
        ASSERT_GT(size.width(), 50) << name;
        for (const QString &image : {skin->face, skin->unknown, skin->secondHand, skin->minuteHand, skin->hourHand})
            EXPECT_FALSE(image.isEmpty()) << name;
        // Every pivot lies inside its hand image, and each hand fits inside the dial.
        const struct {
            // Distance of the pivot from the bottom edge of the hand image, so the height minus dy
            // is the length from pivot to tip.
            QString image;
            int dy;
        } hands[] = {{skin->secondHand, skin->secondHandDy}, {skin->minuteHand, skin->minuteHandDy},
                     {skin->hourHand, skin->hourHandDy}};
        for (const auto &h : hands) {
            const QImage img(h.image);
            EXPECT_GT(h.dy, 0) << h.image.toStdString();
            // An image that can't be read has height 0 and fails here as well, since dy must be
            // above 0.
            EXPECT_LT(h.dy, img.height()) << h.image.toStdString();
            // The tip has to stay within half the dial's height, or it would be cut off when
            // pointing straight up or down.
            EXPECT_LT(img.height() - h.dy, size.height() / 2) << h.image.toStdString();
        }
        // The hands move: two moments give different pictures, the unknown moment a third.
        const QImage a = drawer.Render(at(10, 9, 37)), b = drawer.Render(at(4, 41, 12)), u = drawer.Render(kUnknownTime);
        EXPECT_NE(a, b) << name;
        EXPECT_NE(a, u) << name;
        // The centre is covered (hands and cap are opaque there), the corners are clear.
        EXPECT_EQ(qAlpha(a.pixel(size.width() / 2, size.height() / 2)), 255) << name;
        EXPECT_EQ(qAlpha(a.pixel(0, 0)), 0) << name;
    }
}
