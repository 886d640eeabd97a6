// The desktop clock's client area: the clocks a text element shows, the cell and client
// sizes from the skin's face and the caption font, and a skin without a face.
#include "deskclock/DeskClockDrawer.h"
#include "deskclock/DeskClockWindowOptions.h"
#include "platform/desktop/ReadableColors.h"
#include "platform/store/Registry.h"
#include "tests/support/TestEnv.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>
using namespace quorvel::deskclock;

namespace quorvel {
namespace {

using namespace options;

TEST(DeskClockArea, ClocksAndSizes)
{
    const QString skin = test::binDir() + "/Images/clock2.cfg";
    TDeskClockDrawer drawer(skin);
    ASSERT_TRUE(drawer.Clock().Loaded());
    const QSize face = drawer.Clock().GetClockSize();
    const int line = QFontMetrics(drawer.CaptionFont()).height();
    ASSERT_EQ(drawer.CellSize(), QSize(face.width() + 8, face.height() + 2 * line + 12));
    struct Case {
        const char *name;
        TTextElementOptions::TElementsMode mode;
        bool defaultVisible;
        std::vector<bool> items;
        int clocks;
    } cases[] = {
        {"single shows the hidden default", TTextElementOptions::emSingleElement, false, {true, true}, 1},
        {"multiple: the visible ones", TTextElementOptions::emMultipleElements, false, {true, false, true}, 2},
        {"multiple with the default", TTextElementOptions::emMultipleElements, true, {true}, 2},
        {"multiple with nothing visible", TTextElementOptions::emMultipleElements, false, {false}, 0},
    };
    for (const Case &c : cases) {
        auto element = TZintOptions::Create<TTextElementOptions>();
        element->SetElementsMode(c.mode);
        element->DefaultTextItem->Visible = c.defaultVisible;
        for (bool visible : c.items) {
            auto item = TZintOptions::Create<TTextItemOptions>();
            item->Visible = visible;
            element->TextItems->Add(std::move(item));
        }
        drawer.SetOptions(element.get());
        EXPECT_EQ(drawer.Clocks().size(), c.clocks) << c.name;
        const QSize expected = c.clocks ? QSize(c.clocks * drawer.CellSize().width(), drawer.CellSize().height()) : QSize(0, 0);
        EXPECT_EQ(drawer.ClientSize(), expected) << c.name;
    }
    drawer.SetOptions(nullptr);
    EXPECT_EQ(drawer.ClientSize(), QSize(0, 0));

    TDeskClockDrawer noSkin(test::binDir() + "/Images/absent.cfg");
    EXPECT_FALSE(noSkin.Clock().Loaded());
    EXPECT_EQ(noSkin.CellSize(), QSize(-1, -1));
}

// Colours from the theme: the caption reads on the background of a theme whose own button
// text does not; off, the theme's button text stands. On in a new store, off in a window
// state an earlier build stored.
TEST(DeskClockArea, CaptionColourFromTheTheme)
{
    TDeskClockDrawer drawer(test::binDir() + "/Images/clock2.cfg");
    const QPalette before = QGuiApplication::palette();
    QPalette dim(QColor(0x42, 0x42, 0x45), QColor(0x35, 0x35, 0x38));
    dim.setColor(QPalette::ButtonText, QColor(0x70, 0x70, 0x74));
    QGuiApplication::setPalette(dim);
    EXPECT_EQ(drawer.CaptionColor(), QColor(0x70, 0x70, 0x74));
    drawer.SetColorsFromTheme(true);
    EXPECT_GE(platform::contrastRatio(drawer.CaptionColor(), dim.color(QPalette::Button)), platform::kReadableContrast);
    QGuiApplication::setPalette(before);

    test::ScopedUserDirs dirs;
    auto fresh = TZintOptions::CreateAt<TDeskClockWindowOptions>(HKEY_CURRENT_USER, kDeskClockWindowKey);
    ASSERT_TRUE(fresh->Load().ok());
    EXPECT_TRUE(fresh->ColorsFromTheme);
    const auto key = platform::Registry::current().createKey(HKEY_CURRENT_USER, kDeskClockWindowKey, platform::KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->setValue(platform::RegValue::dword("StayOnTop", 0)).ok());
    auto earlier = TZintOptions::CreateAt<TDeskClockWindowOptions>(HKEY_CURRENT_USER, kDeskClockWindowKey);
    ASSERT_TRUE(earlier->Load().ok());
    EXPECT_FALSE(earlier->ColorsFromTheme);
    EXPECT_FALSE(earlier->StayOnTop);
}

} // namespace
} // namespace quorvel
