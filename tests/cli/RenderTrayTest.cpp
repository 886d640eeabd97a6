// quorvelctl render tray and render deskclock: the stored working settings drawn at a
// moment, the size rules, and clear messages with status 2 for what cannot be drawn.
#include "options/TextElementOptions.h"
#include "options/TrayClockOptions.h"
#include "platform/desktop/SystemAppearance.h"
#include "tests/support/DejaVuOnly.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
using namespace quorvel::core;

namespace quorvel::test {
namespace {

using namespace quorvel::options;

// Settings written as the program would, then read by quorvelctl.
struct StoredSettings {
    StoredSettings()
        : layout(TZintOptions::CreateAt<TTrayClockLayoutSchema>(HKEY_CURRENT_USER, "Software\\Quorvel\\TrayClock\\LayoutSchema\\")),
          defaults(TZintOptions::CreateAt<TTrayClockDefaultOptions>(HKEY_CURRENT_USER, "Software\\Quorvel\\TrayClock\\Defaults\\")),
          desk(TZintOptions::CreateAt<TTextElementSchema>(HKEY_CURRENT_USER, "Software\\Quorvel\\DeskClockSchema\\"))
    {
        defaults->DefaultFont->TypefaceName = QStringLiteral("DejaVu Sans");
        defaults->DefaultFont->FontSize = 9;
        clock().FormatString = QStringLiteral("HH:mm");
        clock().Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsSolidColorFill;
        clock().Background->SolidColor = platform::colorValue(Qt::red);
    }
    TTrayClockLayoutOptions &tray() { return *layout->CurrentAs<TTrayClockLayoutOptions>(); }
    TClockLayoutOptions &clock() { return *tray().DefaultClock; }
    TTextElementOptions &element() { return *desk->CurrentAs<TTextElementOptions>(); }
    void save()
    {
        layout->MarkUnsaved();
        desk->MarkUnsaved();
        ASSERT_TRUE(layout->Save().ok());
        ASSERT_TRUE(defaults->Save().ok());
        ASSERT_TRUE(desk->Save().ok());
    }

    ScopedUserDirs dirs;
    std::unique_ptr<TTrayClockLayoutSchema> layout;
    std::unique_ptr<TTrayClockDefaultOptions> defaults;
    std::unique_ptr<TTextElementSchema> desk;
};

ProcessResult render(const QStringList &args)
{
    static const DejaVuOnly fonts;
    return runProgram("quorvelctl", QStringList{"render"} + args + QStringList{"--at", "2026-03-04T09:05:07Z"},
                      {"TZ=UTC", fonts.env()});
}

// The bounding rectangle of the pixels of one colour.
QRect area(const QImage &img, QColor colour)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == colour)
                r |= QRect(x, y, 1, 1);
    return r;
}

TEST(RenderTray, SizesAndPlacement)
{
    QTemporaryDir out;
    struct Case {
        QStringList size;
        QSize image;
        QRect clock;
    } cases[] = {
        // "09:05" in DejaVu Sans 12 px with fontconfig's defaults: 36 + 2 x 6 wide, 14 high.
        {{}, {48, 14}, {0, 0, 48, 14}},
        // Centred: x = round(52 / 2) = 26; drawn 30 high (the taskbar's height), in which
        // the clock's own 14 rows are centred at round(16 / 2).
        {{"--width", "100", "--height", "30"}, {100, 30}, {26, 8, 48, 14}},
        {{"--width", "99", "--height", "29"}, {99, 29}, {26, 8, 48, 14}},  // 25.5 and 7.5: ties to even
        {{"--width", "20"}, {48, 14}, {0, 0, 48, 14}},
        {{"--height", "9"}, {48, 14}, {0, 0, 48, 14}},
        // As on an output of scale 2: every length twice, the text drawn at that size.
        {{"--width", "100", "--height", "30", "--scale", "2"}, {200, 60}, {52, 16, 96, 28}},
    };
    StoredSettings s;
    s.save();
    for (const Case &c : cases) {
        const QString png = out.filePath("tray.png");
        const ProcessResult r = render(QStringList{"tray"} + c.size + QStringList{"--out", png});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QImage img(png);
        EXPECT_EQ(img.size(), c.image) << c.size.join(' ').toStdString();
        EXPECT_EQ(area(img, Qt::red), c.clock) << c.size.join(' ').toStdString();
    }
}

// The scale draws the text at that size, not a picture blown up: its edges are as sharp.
TEST(RenderTray, AScaledPictureIsDrawnAtItsSize)
{
    StoredSettings s;
    s.save();
    QTemporaryDir out;
    ASSERT_EQ(render({"tray", "--out", out.filePath("1.png")}).exitCode, 0);
    ASSERT_EQ(render({"tray", "--scale", "2", "--out", out.filePath("2.png")}).exitCode, 0);
    const QImage one(out.filePath("1.png"));
    const QImage two(out.filePath("2.png"));
    ASSERT_EQ(two.size(), one.size() * 2);
    EXPECT_NE(two, one.scaled(two.size()));
    // The text covers about as much of the clock at either scale (hinting differs a little);
    // text of the unscaled size would cover a quarter as much.
    const auto textShare = [](const QImage &img) {
        int text = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                text += img.pixelColor(x, y) != QColor(Qt::red);
        return double(text) / (img.width() * img.height());
    };
    EXPECT_NEAR(textShare(two), textShare(one), 0.1);
}

TEST(RenderTray, StackedClocksWithAGradient)
{
    StoredSettings s;
    s.tray().ClocksMode = TTrayClockLayoutOptions::cmMultipleClock;
    s.tray().Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsGradientFill;
    auto second = TZintOptions::Create<TClockLayoutOptions>();
    second->FormatString = QStringLiteral("dddd");
    second->Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsSolidColorFill;
    second->Background->SolidColor = platform::colorValue(Qt::blue);
    s.tray().Clocks->Add(std::move(second));
    s.save();
    QTemporaryDir out;
    const ProcessResult r = render({"tray", "--out", out.filePath("t.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage img(out.filePath("t.png"));
    EXPECT_EQ(img.height(), 28);
    EXPECT_EQ(area(img, Qt::red), QRect(0, 0, img.width(), 14));
    EXPECT_EQ(area(img, Qt::blue), QRect(0, 14, img.width(), 14));
}

TEST(RenderDeskClock, OneCellPerShownItem)
{
    StoredSettings s;
    s.element().SetElementsMode(TTextElementOptions::emMultipleElements);
    s.element().DefaultTextItem->Visible = false;
    for (const char *zone : {"Tokyo Standard Time", "No Such Standard Time"}) {
        auto item = TZintOptions::Create<TTextItemOptions>();
        item->EnableTimeZone = true;
        item->TimeZoneName = QString::fromLatin1(zone);
        s.element().TextItems->Add(std::move(item));
    }
    s.save();
    QTemporaryDir out;
    const QString skin = binDir() + "/Images/clock2.cfg";
    const QImage face(binDir() + "/Images/clock2_face.png");
    ASSERT_FALSE(face.isNull());
    const ProcessResult r = render({"deskclock", "--skin", skin, "--out", out.filePath("d.png")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage img(out.filePath("d.png"));
    EXPECT_EQ(img.width(), 2 * (face.width() + 8));
    EXPECT_GT(img.height(), face.height() + 12);
    // Opaque, on the button face; the face drawn at (4, 4) in each cell.
    EXPECT_EQ(img.pixelColor(0, 0), platform::systemColor(platform::SystemColor::ButtonFace));
    EXPECT_NE(img.pixelColor(4 + face.width() / 2, 4 + face.height() / 2), img.pixelColor(0, 0));
    EXPECT_NE(img.pixelColor(face.width() + 8 + 4 + face.width() / 2, 4 + face.height() / 2), img.pixelColor(0, 0));
    // Without --skin: the same skin, from the program's data folder.
    const ProcessResult d = render({"deskclock", "--out", out.filePath("default.png")});
    ASSERT_EQ(d.exitCode, 0) << d.err.toStdString();
    EXPECT_EQ(QImage(out.filePath("default.png")), img);
}

TEST(RenderTray, WhatCannotBeDrawnIsStatusTwo)
{
    QTemporaryDir out;
    const QString png = out.filePath("x.png");
    const QString fifo = makeFifo(out.filePath("fifo.png"));
    struct Case {
        const char *name;
        std::function<void(StoredSettings &)> setup;
        QStringList args;
        const char *message;
    } cases[] = {
        {"bad width", [](auto &) {}, {"tray", "--width", "0"}, "--width must be a number of pixels"},
        {"huge height", [](auto &) {}, {"tray", "--height", "99999"}, "--height must be a number of pixels"},
        {"scale 0", [](auto &) {}, {"tray", "--scale", "0"}, "--scale must be a number from 1 to 4"},
        {"missing picture",
         [](auto &s) {
             s.tray().Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsPicture;
             s.tray().Background->PictureFilename = "/nonexistent/bg.png";
         },
         {"tray"}, "cannot read the background picture \"/nonexistent/bg.png\""},
        {"missing clock picture",
         [](auto &s) {
             s.clock().Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsPicture;
             s.clock().Background->PictureFilename = "/nonexistent/clock.png";
         },
         {"tray"}, "/nonexistent/clock.png"},
        {"picture is a FIFO",
         [fifo](auto &s) {
             s.clock().Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsPicture;
             s.clock().Background->PictureFilename = fifo;
         },
         {"tray"}, "fifo.png"},
        {"missing themed picture",
         [](auto &s) {
             s.defaults->TrayClockThemed = true;
             s.defaults->ThemedImageFullFilename = "/nonexistent/theme.png";
         },
         {"tray"}, "themed clock picture \"/nonexistent/theme.png\""},
        {"nothing to draw",
         [](auto &s) {
             s.tray().ClocksMode = TTrayClockLayoutOptions::cmMultipleClock;
             s.clock().Visible = false;
         },
         {"tray"}, "nothing to draw"},
        {"no shown desk clock",
         [](auto &s) {
             s.element().SetElementsMode(TTextElementOptions::emMultipleElements);
             s.element().DefaultTextItem->Visible = false;
         },
         {"deskclock"}, "shows no clock"},
        {"missing skin", [](auto &) {}, {"deskclock", "--skin", "/nonexistent/clock.cfg"}, "cannot read skin"},
        {"unwritable output", [](auto &) {}, {"tray", "--out", "/nonexistent/dir/x.png"}, "cannot write"},
    };
    for (const Case &c : cases) {
        StoredSettings s;
        c.setup(s);
        s.save();
        QStringList args = c.args;
        if (!args.contains("--out"))
            args << "--out" << png;
        const ProcessResult r = render(args);
        EXPECT_EQ(r.exitCode, 2) << c.name;
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << c.name << ": " << r.err.toStdString();
    }
}

} // namespace
} // namespace quorvel::test
