// The clock drawers: required sizes from text metrics and margins, the stacking and
// centring of clocks, backgrounds to the pixel, the preview placement, damaged settings
// and an unreadable processor sampler.
#include "core/ClockText.h"
#include "platform/desktop/SystemAppearance.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"
#include "trayclock/ClockPreview.h"
#include "trayclock/TrayClockDrawer.h"

#include <QDir>
#include <optional>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <utility>

using namespace quorvel::trayclock;
using namespace quorvel::core;

namespace quorvel {
namespace {

using namespace options;
using Border = TTrayClockBorderOptions;
using Background = TTrayClockBackgroundOptions;

const UtcTime kAt = UtcTime::encode(2026, 3, 4, 9, 5, 7);  // a Wednesday

// A layout with one clock "HH:mm" in DejaVu Sans 9 pt, black, and its drawer.
struct Scene {
    Scene()
        : font(TZintOptions::Create<TFontOptions>()), layout(TZintOptions::Create<TTrayClockLayoutOptions>())
    {
        font->TypefaceName = QStringLiteral("DejaVu Sans");
        font->FontSize = 9;  // 12 px at 96 dpi
        font->TextColor = platform::colorValue(Qt::black);
        layout->DefaultClock->FormatString = QStringLiteral("HH:mm");
    }

    // Width and height of a text in the pinned font, as the drawer measures it.
    static QSize textBox(const QString &text, int pixels = 12)
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(pixels);
        const QSizeF s = QFontMetricsF(f).size(0, text);
        return {int(std::ceil(s.width())) + 2 * QFontMetrics(f).averageCharWidth(), int(std::ceil(s.height()))};
    }

    TClockLayoutOptions *addClock(const char *format, bool visible = true)
    {
        auto clock = TZintOptions::Create<TClockLayoutOptions>();
        clock->FormatString = QString::fromLatin1(format);
        clock->Visible = visible;
        layout->ClocksMode = TTrayClockLayoutOptions::cmMultipleClock;
        const int i = layout->Clocks->Add(std::move(clock));
        return layout->Clocks->Clock(i);
    }

    TTrayClockDrawer &prepared()
    {
        drawer.SetTextSource({kAt, nullptr});
        EXPECT_TRUE(drawer.Prepare(layout.get(), font.get()));
        return drawer;
    }

    QImage draw(int width, int height, QSize image = {})
    {
        QImage out(image.isValid() ? image : QSize(std::max(width, 1), std::max(height, 1)), QImage::Format_ARGB32);
        out.fill(Qt::transparent);
        QPainter g(&out);
        EXPECT_TRUE(drawer.Draw(g, 0, 0, width, height));
        return out;
    }

    static void setBorder(Border *b, Border::TTrayClockBorderStyle style, std::initializer_list<int> v)
    {
        b->BorderStyle = style;
        auto it = v.begin();
        for (int *field : {&b->GeneralVal, &b->VerticalVal, &b->HorizontalVal, &b->TopVal, &b->BottomVal, &b->LeftVal,
                           &b->RightVal})
            *field = it != v.end() ? *it++ : 0;
    }

    std::unique_ptr<TFontOptions> font;
    std::unique_ptr<TTrayClockLayoutOptions> layout;
    TTrayClockDrawer drawer;
};

class TrayClockDrawerTest : public ::testing::Test, public Scene {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_GE(QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0);
        s_utc.emplace("TZ", "UTC");
    }
    static void TearDownTestSuite() { s_utc.reset(); }
    static inline std::optional<test::ScopedEnv> s_utc;
};

TEST_F(TrayClockDrawerTest, MetricsOfThePinnedFont)
{
    // The figures the sizes below rest on: DejaVu Sans at 12 px.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    EXPECT_EQ(QFontMetrics(f).height(), 14);
    EXPECT_EQ(QFontMetrics(f).averageCharWidth(), 6);
    EXPECT_EQ(textBox("09:05"), QSize(35 + 12, 14));
}

TEST_F(TrayClockDrawerTest, RequiredSizes)
{
    const QSize one = textBox("09:05");
    struct Case {
        const char *name;
        std::function<void(Scene &)> setup;
        QSize expected;
    } cases[] = {
        {"single clock", [](auto &) {}, one},
        {"single clock hidden is still drawn", [](auto &t) { t.layout->DefaultClock->Visible = false; }, one},
        {"two-line format", [](auto &t) { t.layout->DefaultClock->FormatString = "HH:mm~|~ddd"; },
         QSize(std::max(one.width(), textBox("Wed").width()), 28)},
        {"clock and layout margins",
         [](auto &t) {
             setBorder(t.layout->DefaultClock->InternalBorder, Border::bsEqual, {2});
             setBorder(t.layout->ExternalBorder, Border::bsFullyDefined, {0, 0, 0, 1, 2, 3, 4});
             setBorder(t.layout->InternalBorder, Border::bsVerticalAndHorizontalDefined, {0, 1, 5});
         },
         QSize(one.width() + 4 + 3 + 5 + 4 + 5, 14 + 4 + 1 + 1 + 2 + 1)},
        {"multiple: widest visible, heights summed",
         [](auto &t) {
             t.addClock("HH:mm:ss");
             t.addClock("dddd dd MMMM yyyy", false);
             t.addClock("HH:mm~|~ddd");
         },
         QSize(textBox("09:05:07").width(), 14 + 14 + 28)},
        {"multiple with every clock hidden: the margins alone",
         [](auto &t) {
             t.layout->DefaultClock->Visible = false;
             t.addClock("HH", false);
             setBorder(t.layout->ExternalBorder, Border::bsEqual, {3});
         },
         QSize(6, 6)},
        {"multiple: the widest clock even when its width is negative",
         [](auto &t) {
             t.layout->ClocksMode = TTrayClockLayoutOptions::cmMultipleClock;
             setBorder(t.layout->DefaultClock->InternalBorder, Border::bsVerticalAndHorizontalDefined, {0, 0, -30});
             setBorder(t.layout->ExternalBorder, Border::bsEqual, {10});
         },
         QSize(one.width() - 60 + 20, 14 + 20)},
        {"negative margins clamp at zero",
         [](auto &t) { setBorder(t.layout->ExternalBorder, Border::bsEqual, {-500}); }, QSize(0, 0)},
        {"a mode outside the type is one clock",
         [](auto &t) {
             t.addClock("HH:mm:ss");
             t.layout->ClocksMode = TTrayClockLayoutOptions::TTrayClocksMode(5);
         },
         one},
    };
    for (const Case &c : cases) {
        Scene t;
        c.setup(t);
        EXPECT_EQ(t.prepared().GetRequiredSize(), c.expected) << c.name;
        EXPECT_GE(t.drawer.Margins().left(), 0) << c.name;
    }
}

TEST_F(TrayClockDrawerTest, PrepareNeedsOptionsAndFont)
{
    EXPECT_FALSE(drawer.Prepare(nullptr, font.get()));
    EXPECT_FALSE(drawer.Prepare(layout.get(), nullptr));
    EXPECT_FALSE(drawer.Ready());
    EXPECT_EQ(drawer.GetRequiredSize(), QSize(-1, -1));
    QImage img(10, 10, QImage::Format_ARGB32);
    QPainter g(&img);
    EXPECT_FALSE(drawer.Draw(g, 0, 0, 10, 10));
}

TEST_F(TrayClockDrawerTest, DefaultFontUnlessCustomised)
{
    TClockLayoutOptions *clock = layout->DefaultClock;
    clock->Text->Font->TypefaceName = QStringLiteral("DejaVu Serif");
    clock->Text->Font->FontSize = 20;
    clock->Text->Font->Alignment = TFontOptions::taLeftJustify;
    clock->Text->Font->TextColor = platform::colorValue(Qt::red);
    struct Case {
        bool customFont, customColour;
        int pixels;
        Qt::Alignment align;
        QColor colour;
    } cases[] = {
        {false, false, 12, Qt::AlignHCenter, Qt::black},
        {true, false, 27, Qt::AlignLeft, Qt::black},
        {false, true, 12, Qt::AlignHCenter, Qt::red},
    };
    for (const Case &c : cases) {
        clock->Text->CustomizeFont = c.customFont;
        clock->Text->CustomizeTextColor = c.customColour;
        TClockDrawer &d = prepared().DefaultClockDrawer();
        EXPECT_EQ(d.Font().pixelSize(), c.pixels);
        EXPECT_EQ(d.Alignment(), c.align);
        EXPECT_EQ(d.TextColor(), c.colour);
    }
}

// Rows of a column that carry the given colour: [first, last] or (-1, -1).
std::pair<int, int> rowsOf(const QImage &img, int x, QColor colour)
{
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        if (img.pixelColor(x, y) == colour) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

// The rows holding any pixel of the text colour.
std::pair<int, int> inkRows(const QImage &img)
{
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) && qGreen(img.pixel(x, y)) < 128) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

TEST_F(TrayClockDrawerTest, StackIsCentredAndClocksFillTheWidth)
{
    layout->DefaultClock->Background->BackgroundStyle = Background::bgsSolidColorFill;
    layout->DefaultClock->Background->SolidColor = platform::colorValue(Qt::red);
    TClockLayoutOptions *second = addClock("HH:mm:ss");
    second->Background->BackgroundStyle = Background::bgsSolidColorFill;
    second->Background->SolidColor = platform::colorValue(Qt::blue);
    addClock("HH", false);
    setBorder(layout->ExternalBorder, Border::bsFullyDefined, {0, 0, 0, 2, 1, 3, 1});
    const QSize req = prepared().GetRequiredSize();
    ASSERT_EQ(req, QSize(textBox("09:05:07").width() + 4, 28 + 3));
    struct Case {
        int height;
        int redFirst;  // the stack's top
    } cases[] = {
        {req.height(), 2},
        {req.height() + 10, 2 + 5},
        {req.height() + 11, 2 + 6},  // 5.5 rounds to even
        {req.height() + 13, 2 + 6},  // 6.5 rounds to even
        {req.height() - 10, 2},      // smaller targets are ignored
    };
    for (const Case &c : cases) {
        const QImage img = draw(req.width() + 8, c.height, QSize(req.width() + 8, req.height() + 20));
        // The left edge of each clock: both backgrounds span the whole width inside the margins.
        EXPECT_EQ(rowsOf(img, 3, Qt::red), std::make_pair(c.redFirst, c.redFirst + 13)) << c.height;
        EXPECT_EQ(rowsOf(img, 3, Qt::blue), std::make_pair(c.redFirst + 14, c.redFirst + 27)) << c.height;
        EXPECT_EQ(img.pixelColor(req.width() + 8 - 2, c.redFirst), QColor(Qt::red)) << "right end";
        EXPECT_EQ(qAlpha(img.pixel(2, c.redFirst)), 0) << "outer left margin";
    }
}

TEST_F(TrayClockDrawerTest, TextAlignsInsideTheClockWidth)
{
    struct Case {
        TFontOptions::TAlignment align;
        int left, right;  // ink columns of "09:05" (35 px of advance, ink 1 px in, 3 px short)
    } cases[] = {
        {TFontOptions::taLeftJustify, 1, 32},
        {TFontOptions::taRightJustify, 100 - 35 + 1, 100 - 3},
        {TFontOptions::taCenter, 33, 65},
        {TFontOptions::TAlignment(7), 33, 65},  // outside the type: centred
    };
    for (const Case &c : cases) {
        font->Alignment = c.align;
        prepared();
        const QImage img = draw(100, 14);
        int first = img.width(), last = -1;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (qAlpha(img.pixel(x, y)) > 128) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        EXPECT_NEAR(first, c.left, 1) << int(c.align);
        EXPECT_NEAR(last, c.right, 1) << int(c.align);
    }
}

// A 6 x 4 picture whose every pixel is distinct.
QImage pattern()
{
    QImage img(6, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            img.setPixelColor(x, y, QColor(40 * x, 60 * y, 200));
    return img;
}

TEST_F(TrayClockDrawerTest, PictureBackgrounds)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("bg.png");
    ASSERT_TRUE(pattern().save(file));
    const QImage src = pattern();
    struct Probe {
        QPoint at;      // in the drawn image
        QPoint source;  // pixel of the picture, or (-1, -1) for untouched
    };
    struct Case {
        Background::TTrayClockPicturePosition position;
        QSize area;
        std::vector<Probe> probes;
    } cases[] = {
        // Larger than the area: the central part, from (round(2/2), round(2/2)) = (1, 1).
        {Background::ppCenter, {4, 2}, {{{0, 0}, {1, 1}}, {{3, 1}, {4, 2}}}},
        // Smaller: placed at round((9-6)/2) = 2 (ties to even), round((7-4)/2) = 2.
        {Background::ppCenter, {9, 7}, {{{2, 2}, {0, 0}}, {{7, 5}, {5, 3}}, {{1, 2}, {-1, -1}}, {{8, 6}, {-1, -1}}}},
        {Background::ppTile, {13, 9}, {{{0, 0}, {0, 0}}, {{6, 0}, {0, 0}}, {{7, 5}, {1, 1}}, {{12, 8}, {0, 0}}}},
        {Background::TTrayClockPicturePosition(255), {13, 9}, {{{6, 4}, {0, 0}}}},  // outside the type: tiled
    };
    for (const Case &c : cases) {
        layout->DefaultClock->FormatString.clear();
        layout->Background->BackgroundStyle = Background::bgsPicture;
        layout->Background->PictureFilename = file;
        layout->Background->PicturePosition = c.position;
        prepared();
        ASSERT_TRUE(drawer.HasBackgroundImage());
        QImage img(c.area, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter g(&img);
        ASSERT_TRUE(drawer.DrawBackground(layout->Background, g, 0, 0, c.area.width(), c.area.height()));
        g.end();
        for (const Probe &p : c.probes) {
            const QRgb expected = p.source.x() < 0 ? 0 : src.pixel(p.source);
            EXPECT_EQ(img.pixel(p.at), expected) << int(c.position) << " at " << p.at.x() << "," << p.at.y();
        }
    }
    // Stretched: the corners keep the picture's corners.
    layout->Background->PicturePosition = Background::ppStretch;
    prepared();
    QImage big(60, 40, QImage::Format_ARGB32);
    QPainter g(&big);
    drawer.DrawBackground(layout->Background, g, 0, 0, 60, 40);
    g.end();
    EXPECT_EQ(big.pixelColor(0, 0), src.pixelColor(0, 0));
    EXPECT_EQ(big.pixelColor(59, 39), src.pixelColor(5, 3));
    // A missing picture paints nothing; so does a FIFO, which must not block the tray host.
    for (const QString &unreadable : {dir.filePath("absent.png"), test::makeFifo(dir.filePath("fifo.png"))}) {
        layout->Background->PictureFilename = unreadable;
        prepared();
        EXPECT_FALSE(drawer.HasBackgroundImage()) << unreadable.toStdString();
    }
}

TEST_F(TrayClockDrawerTest, SolidAndGradientBackgrounds)
{
    struct Case {
        Background::TTrayClockBackgroundStyle style;
        Background::TTrayClockGradientDirection direction;
        QPoint probe;
        QColor expected;
    } cases[] = {
        {Background::bgsSolidColorFill, Background::gdHorizontal, {50, 10}, QColor(10, 20, 30)},
        // Pixel centres at t = (x + 1.5) / (w + 1).
        {Background::bgsGradientFill, Background::gdHorizontal, {0, 10}, QColor(251, 0, 4)},
        {Background::bgsGradientFill, Background::gdHorizontal, {99, 10}, QColor(1, 0, 254)},
        {Background::bgsGradientFill, Background::gdVertical, {50, 0}, QColor(237, 0, 18)},
        {Background::bgsGradientFill, Background::gdVertical, {50, 19}, QColor(6, 0, 249)},
        {Background::TTrayClockBackgroundStyle(9), Background::gdVertical, {50, 10}, QColor(0, 0, 0, 0)},
    };
    for (const Case &c : cases) {
        Background *bg = layout->Background;
        bg->BackgroundStyle = c.style;
        bg->GradientDirection = c.direction;
        bg->SolidColor = platform::colorValue(QColor(10, 20, 30));
        bg->GradientColor1 = platform::colorValue(QColor(255, 0, 0));
        bg->GradientColor2 = platform::colorValue(QColor(0, 0, 255));
        prepared();
        QImage img(100, 20, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter g(&img);
        g.translate(7, 3);  // the caller's transformation survives
        ASSERT_TRUE(drawer.DrawBackground(bg, g, -7, -3, 100, 20));
        EXPECT_EQ(g.transform(), QTransform::fromTranslate(7, 3));
        g.end();
        const QColor got = img.pixelColor(c.probe);
        EXPECT_NEAR(got.red(), c.expected.red(), 1) << int(c.style) << int(c.direction);
        EXPECT_NEAR(got.blue(), c.expected.blue(), 1) << int(c.style) << int(c.direction);
        EXPECT_EQ(got.alpha(), c.expected.alpha());
    }
    EXPECT_FALSE(drawer.DrawBackground(nullptr, *std::make_unique<QPainter>(), 0, 0, 1, 1));
}

// A background painted once and copied every second must follow every change of what it
// is painted from, with or without a new prepare: each step's picture equals that of a
// drawer that never drew before.
TEST_F(TrayClockDrawerTest, KeptBackgroundFollowsItsSettingsAndSize)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("bg.png");
    ASSERT_TRUE(pattern().save(file));
    Background *bg = layout->Background;
    layout->DefaultClock->FormatString.clear();
    bg->PictureFilename = file;
    bg->GradientColor1 = platform::colorValue(QColor(255, 0, 0));
    bg->GradientColor2 = platform::colorValue(QColor(0, 0, 255, 128));
    QSize size(40, 12);
    const auto picture = [&](TTrayClockDrawer &d) {
        QImage img(size, QImage::Format_ARGB32);
        img.fill(QColor(0, 200, 0));
        QPainter g(&img);
        EXPECT_TRUE(d.DrawBackground(bg, g, 2, 1, size.width() - 3, size.height() - 2));
        return img;
    };
    const std::function<void()> steps[] = {
        [&] { bg->BackgroundStyle = Background::bgsGradientFill; },
        [] {},  // the same again: copied
        [&] { size = QSize(25, 12); },
        [&] { bg->GradientColor2 = platform::colorValue(QColor(0, 90, 0)); },
        [&] { bg->GradientColor1 = platform::colorValue(QColor(9, 9, 9)); },
        [&] { bg->GradientDirection = Background::gdVertical; },
        [&] { bg->BackgroundStyle = Background::bgsPicture; },
        [&] { bg->PicturePosition = Background::ppStretch; },
        [&] { size = QSize(25, 30); },
        [&] {  // the same file, read again
            ASSERT_TRUE(pattern().mirrored().save(file));
            prepared();
        },
    };
    prepared();
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i]();
        TTrayClockDrawer fresh;
        fresh.SetTextSource({kAt, nullptr});
        ASSERT_TRUE(fresh.Prepare(layout.get(), font.get()));
        EXPECT_EQ(picture(drawer), picture(fresh)) << "step " << i;
    }
    // The copy lands as painting would: beside an area that reaches off the device, which is
    // painted, each pixel is the same.
    bg->GradientColor1 = platform::colorValue(QColor(250, 10, 0, 100));
    for (const int style : {Background::bgsGradientFill, Background::bgsPicture}) {
        bg->BackgroundStyle = Background::TTrayClockBackgroundStyle(style);
        const auto onGreen = [&](int x, int width) {
            QImage img(width, 30, QImage::Format_RGB32);
            img.fill(QColor(0, 200, 0));
            QPainter g(&img);
            EXPECT_TRUE(drawer.DrawBackground(bg, g, x, 0, 25, 30));
            return img;
        };
        EXPECT_EQ(onGreen(0, 25).copy(1, 0, 24, 30), onGreen(-1, 24)) << style;
    }
    // Scaled, it is painted at the scale.
    bg->BackgroundStyle = Background::bgsGradientFill;
    bg->GradientDirection = Background::gdHorizontal;
    bg->GradientColor1 = platform::colorValue(QColor(9, 9, 9));
    QImage img(80, 24, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter g(&img);
    g.scale(2, 2);
    ASSERT_TRUE(drawer.DrawBackground(bg, g, 0, 0, 40, 12));
    g.end();
    EXPECT_LT(img.pixelColor(0, 23).green(), 20);
    EXPECT_GT(img.pixelColor(79, 0).green(), 80);
}

TEST_F(TrayClockDrawerTest, PreviewPlacement)
{
    layout->Background->BackgroundStyle = Background::bgsSolidColorFill;
    layout->Background->SolidColor = platform::colorValue(Qt::red);
    const QSize req = prepared().GetRequiredSize();
    QImage themed(4, 4, QImage::Format_ARGB32);
    themed.fill(Qt::green);
    struct Case {
        int trayHeight;
        bool withTheme;
        QRect red;  // the clock's rectangle in a 120 x 60 box
    } cases[] = {
        // x = round((120 - 47) / 2) = 36 (36.5 to even); y = round((60 - 30) / 2) = 15.
        {30, false, {36, 15, req.width(), 30}},
        // A taskbar lower than the clock: the clock keeps its height, y = round(46 / 2).
        {5, true, {36, 23, req.width(), 14}},
    };
    // The theme's picture lies under a clock without a background, stretched to its area.
    layout->Background->BackgroundStyle = Background::bgsNone;
    prepared();
    QImage themedBox(120, 60, QImage::Format_ARGB32);
    PaintTrayClockPreview(themedBox, drawer, 30, themed);
    EXPECT_EQ(rowsOf(themedBox, 36, Qt::green), std::make_pair(15, 44));
    EXPECT_EQ(themedBox.pixelColor(35, 20), platform::systemColor(platform::SystemColor::ButtonFace));
    layout->Background->BackgroundStyle = Background::bgsSolidColorFill;
    prepared();
    for (const Case &c : cases) {
        QImage box(120, 60, QImage::Format_ARGB32);
        PaintTrayClockPreview(box, drawer, c.trayHeight, c.withTheme ? themed : QImage());
        EXPECT_EQ(box.pixelColor(0, 0), platform::systemColor(platform::SystemColor::ButtonFace));
        EXPECT_EQ(rowsOf(box, c.red.left(), Qt::red), std::make_pair(c.red.top(), c.red.bottom())) << c.trayHeight;
        EXPECT_EQ(box.pixelColor(c.red.left() - 1, c.red.top()), platform::systemColor(platform::SystemColor::ButtonFace));
        EXPECT_EQ(box.pixelColor(c.red.right(), c.red.top()), QColor(Qt::red));
        EXPECT_NE(box.pixelColor(c.red.right() + 1, c.red.top()), QColor(Qt::red));
    }
}

// On a widget, whatever the backing store held before must not show: the button face is
// painted unless an opaque background covers the box (as the clock window's own size makes it).
TEST_F(TrayClockDrawerTest, PreviewOnAPainterPaintsEveryPixel)
{
    const QColor face = platform::systemColor(platform::SystemColor::ButtonFace);
    struct Case {
        const char *name;
        QColor colour2;
        int outerBorder;
        QPoint probe;
        QColor expected;  // invalid: neither the face nor what lay there, but the gradient
    } cases[] = {
        {"opaque, covering", QColor(0, 0, 255), 0, {0, 0}, {}},
        {"opaque, inside an outer border", QColor(0, 0, 255), 1, {0, 0}, face},
        {"translucent", QColor(0, 0, 255, 100), 0, {0, 0}, {}},
    };
    for (const Case &c : cases) {
        layout->Background->BackgroundStyle = Background::bgsGradientFill;
        layout->Background->GradientColor1 = platform::colorValue(c.colour2);
        layout->Background->GradientColor2 = platform::colorValue(c.colour2);
        setBorder(layout->ExternalBorder, Border::bsEqual, {c.outerBorder});
        const QSize box = prepared().GetRequiredSize();
        QImage img(box, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::magenta);
        QPainter g(&img);
        PaintTrayClockPreview(g, box, drawer, box.height(), QImage());
        g.end();
        for (const QPoint at : {c.probe, QPoint(box.width() - 1, box.height() - 1)}) {
            const QColor got = img.pixelColor(at);
            EXPECT_NE(got, QColor(Qt::magenta)) << c.name;
            if (c.expected.isValid())
                EXPECT_EQ(got, c.expected) << c.name;
            else
                EXPECT_NE(got, face) << c.name;
        }
        if (c.colour2.alpha() < 255)  // blended over the face, not over magenta, which has no green
            EXPECT_GT(img.pixelColor(0, 0).green(), 60) << c.name;
    }
}

TEST_F(TrayClockDrawerTest, ReportedTaskbarClockAndTheme)
{
    auto position = TZintOptions::Create<TTrayClockPositionOptions>();
    position->TrayClockPosition->Top = 1040;
    position->TrayClockPosition->Bottom = 1070;
    EXPECT_EQ(TrayClockHeight(*position), 30);
    position->TrayClockPosition->Top = std::numeric_limits<int>::min();
    position->TrayClockPosition->Bottom = std::numeric_limits<int>::max();
    EXPECT_EQ(TrayClockHeight(*position), kMaxRequiredSize);

    QTemporaryDir dir;
    QImage theme(3, 2, QImage::Format_ARGB32);
    theme.fill(Qt::green);
    ASSERT_TRUE(theme.save(dir.filePath("theme.png")));
    auto defaults = TZintOptions::Create<TTrayClockDefaultOptions>();
    defaults->ThemedImageFullFilename = dir.filePath("theme.png");
    EXPECT_TRUE(LoadThemedClockImage(*defaults).isNull()) << "not themed";
    defaults->TrayClockThemed = true;
    EXPECT_EQ(LoadThemedClockImage(*defaults).size(), QSize(3, 2));
    defaults->ThemedImageFullFilename = dir.filePath("absent.png");
    EXPECT_TRUE(LoadThemedClockImage(*defaults).isNull());
}

TEST_F(TrayClockDrawerTest, DamagedSettingsStayBounded)
{
    const auto customSizeZero = [](Scene &t) {
        t.layout->DefaultClock->Text->CustomizeFont = true;
        t.layout->DefaultClock->Text->Font->TypefaceName = "DejaVu Sans";
        t.layout->DefaultClock->Text->Font->FontSize = 0;
    };
    struct Case {
        const char *name;
        std::function<void(Scene &)> setup;
        QSize atMost;
        QSize exactly = {};  // when valid
    } cases[] = {
        {"font size 0 takes the default font's size", customSizeZero, textBox("09:05"), textBox("09:05")},
        {"font size 0 takes a 15 pt default font's size", [&](auto &t) {
             customSizeZero(t);
             t.font->FontSize = 15;  // 20 px
         }, textBox("09:05", 20), textBox("09:05", 20)},
        {"font size 0 with a default of 0 is 9 pt", [&](auto &t) {
             customSizeZero(t);
             t.font->FontSize = 0;
         }, textBox("09:05"), textBox("09:05")},
        {"font size 65535", [](auto &t) {
             t.layout->DefaultClock->Text->CustomizeFont = true;
             t.layout->DefaultClock->Text->Font->FontSize = 65535;
         }, QSize(4000, 400)},
        {"huge margins", [](auto &t) {
             setBorder(t.layout->ExternalBorder, Border::bsEqual, {std::numeric_limits<int>::max()});
             setBorder(t.layout->InternalBorder, Border::bsEqual, {std::numeric_limits<int>::max()});
             setBorder(t.layout->DefaultClock->InternalBorder, Border::bsEqual, {std::numeric_limits<int>::max()});
         }, QSize(9 * kMaxMargin, 9 * kMaxMargin)},
    };
    for (const Case &c : cases) {
        Scene t;
        c.setup(t);
        const QSize s = t.prepared().GetRequiredSize();
        EXPECT_LE(s.width(), c.atMost.width()) << c.name;
        EXPECT_LE(s.height(), c.atMost.height()) << c.name;
        EXPECT_GT(s.height(), 0) << c.name;
        if (c.exactly.isValid()) {
            EXPECT_EQ(s, c.exactly) << c.name;
        }
    }
}

// Messages of the tray clock's category while it lives.
class TrayClockMessages {
public:
    TrayClockMessages() : m_previous(qInstallMessageHandler(&TrayClockMessages::record)) { s_lines.clear(); }
    ~TrayClockMessages() { qInstallMessageHandler(m_previous); }
    TrayClockMessages(const TrayClockMessages &) = delete;
    TrayClockMessages &operator=(const TrayClockMessages &) = delete;
    static QStringList take() { return std::exchange(s_lines, {}); }

private:
    static void record(QtMsgType, const QMessageLogContext &context, const QString &text)
    {
        if (context.category && QByteArray(context.category) == "quorvel.trayclock")
            s_lines << text;
    }
    QtMessageHandler m_previous;
    static inline QStringList s_lines;
};

// Margins a store can hold but the preferences cannot set draw as the nearest the page can:
// neither a 1 px clock nor one that covers the screen. Reported once, stored values untouched.
TEST_F(TrayClockDrawerTest, MarginsOutsideThePagesRangeDrawAsItsEnds)
{
    struct Case {
        const char *name;
        std::function<void(Scene &, int)> set;  // with the value to store
    } cases[] = {
        {"layout, equal", [](Scene &t, int v) { setBorder(t.layout->ExternalBorder, Border::bsEqual, {v}); }},
        {"layout inside, vertical", [](Scene &t, int v) { setBorder(t.layout->InternalBorder, Border::bsVerticalAndHorizontalDefined, {0, v, 0}); }},
        {"clock, left only", [](Scene &t, int v) { setBorder(t.layout->DefaultClock->InternalBorder, Border::bsFullyDefined, {0, 0, 0, 0, 0, v, 0}); }},
    };
    for (const Case &c : cases)
        for (const int sign : {1, -1}) {
            SCOPED_TRACE(std::string(c.name) + (sign > 0 ? " large" : " negative"));
            Scene atEnd, stored;
            c.set(atEnd, sign * kMarginValueRange);
            c.set(stored, sign * 100000);
            TrayClockMessages messages;
            EXPECT_EQ(stored.prepared().GetRequiredSize(), atEnd.prepared().GetRequiredSize());
            EXPECT_EQ(stored.drawer.Margins(), atEnd.drawer.Margins());
            EXPECT_EQ(messages.take().size(), 1) << "reported once";
            stored.prepared();
            EXPECT_TRUE(messages.take().isEmpty()) << "not again at the next prepare";
            EXPECT_TRUE(stored.drawer.MarginsBounded());
            EXPECT_FALSE(atEnd.drawer.MarginsBounded());
            // The stored value is left as it was.
            const TTrayClockBorderOptions *borders[] = {stored.layout->ExternalBorder, stored.layout->InternalBorder,
                                                        stored.layout->DefaultClock->InternalBorder};
            bool kept = false;
            for (const TTrayClockBorderOptions *b : borders)
                kept = kept || b->GeneralVal == sign * 100000 || b->VerticalVal == sign * 100000 || b->LeftVal == sign * 100000;
            EXPECT_TRUE(kept);
        }
    // A value inside the range is no news; a bounded one after it is reported again.
    Scene t;
    TrayClockMessages messages;
    setBorder(t.layout->ExternalBorder, Border::bsEqual, {500});
    t.prepared();
    setBorder(t.layout->ExternalBorder, Border::bsEqual, {-99});
    t.prepared();
    setBorder(t.layout->ExternalBorder, Border::bsEqual, {-500});
    t.prepared();
    EXPECT_EQ(messages.take().size(), 2);
    // A value its style does not use is not drawn, so not reported.
    setBorder(t.layout->ExternalBorder, Border::bsNone, {100000});
    t.prepared();
    EXPECT_TRUE(messages.take().isEmpty());
    EXPECT_FALSE(t.drawer.MarginsBounded());
}

TEST_F(TrayClockDrawerTest, ProcessorErrorIsShownInPlaceOfTheText)
{
    QTemporaryDir noProc;
    ClockTextEngine engine({}, platform::SystemFigureSources{noProc.path(), noProc.path()});
    layout->DefaultClock->FormatString = QStringLiteral("%cpu");
    drawer.SetTextSource({kAt, &engine});
    ASSERT_TRUE(drawer.Prepare(layout.get(), font.get()));
    EXPECT_THROW(drawer.DefaultClockDrawer().GetText(), platform::CpuUsageError);
    EXPECT_THROW(drawer.DefaultClockDrawer().GetText(), platform::CpuUsageError) << "a failure is not kept as the text";
    EXPECT_EQ(drawer.GetRequiredSize(), textBox("Unable to read performance data"));
    QImage img(300, 20, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter g(&img);
    EXPECT_TRUE(drawer.Draw(g, 0, 0, 300, 20));
    g.end();
    EXPECT_NE(inkRows(img).first, -1);
}

// A text is formatted once per turn of its finest element and kept until the next turn:
// it must still turn on the boundary, never later.
TEST_F(TrayClockDrawerTest, ATextTurnsOnItsBoundaryAndNotBefore)
{
    const struct {
        const char *format;
        qint64 laterMs;  // after kAt, 09:05:07.000
        const char *text;
    } cases[] = {
        {"HH:mm:ss", 999, "09:05:07"},
        {"HH:mm:ss", 1000, "09:05:08"},
        {"HH:mm:ss", 60000, "09:06:07"},
        {"HH:mm", 52999, "09:05"},
        {"HH:mm", 53000, "09:06"},
        {"ddd HH:mm", 14 * 3600000 + 54 * 60000 + 53000, "Thu 00:00"},
    };
    for (const auto &c : cases) {
        layout->DefaultClock->FormatString = QString::fromLatin1(c.format);
        TClockDrawer &clock = prepared().DefaultClockDrawer();
        const QString first = clock.GetText();
        drawer.SetTextSource({UtcTime(kAt.days() + c.laterMs / 86400000.0), nullptr});
        EXPECT_EQ(clock.GetText().toStdString(), c.text) << c.format << " +" << c.laterMs << " ms after " << first.toStdString();
    }
}

TEST_F(TrayClockDrawerTest, ClockDrawerList)
{
    addClock("HH");
    addClock("mm");
    prepared();
    EXPECT_EQ(drawer.ClockDrawerCount(), 2);
    EXPECT_EQ(drawer.ClockDrawer(1)->GetText(), "05");
    EXPECT_EQ(drawer.ClockDrawer(2), nullptr);
    EXPECT_EQ(drawer.ClockDrawer(-1), nullptr);
    EXPECT_EQ(drawer.AddClockDrawer(std::make_unique<TClockDrawer>()), 2);
    EXPECT_EQ(drawer.AddClockDrawer(nullptr), -1);
    drawer.DeleteClockDrawer(0);
    drawer.DeleteClockDrawer(7);
    EXPECT_EQ(drawer.ClockDrawerCount(), 2);
    EXPECT_EQ(drawer.ClockDrawer(0)->GetText(), "05");
    drawer.ClearClockDrawers();
    EXPECT_EQ(drawer.ClockDrawerCount(), 0);
}

TEST_F(TrayClockDrawerTest, ClockInAnotherZone)
{
    struct Case {
        bool enable;
        const char *zone;
        const char *text;
    } cases[] = {
        {true, "Tokyo Standard Time", "18:05"},
        {true, "", "09:05"},
        {true, "No Such Standard Time", "09:05"},
        {false, "Tokyo Standard Time", "09:05"},
    };
    for (const Case &c : cases) {
        layout->DefaultClock->EnableTimeZone = c.enable;
        layout->DefaultClock->TimeZoneName = QString::fromLatin1(c.zone);
        EXPECT_EQ(prepared().DefaultClockDrawer().GetText().toStdString(), c.text) << c.zone;
    }
}

} // namespace
} // namespace quorvel
