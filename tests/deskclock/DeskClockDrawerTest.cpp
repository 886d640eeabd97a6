// The desktop clock's client area: the clocks a text element shows, the cell and client
// sizes from the skin's face and the caption font, and a skin without a face.
#include "deskclock/DeskClockDrawer.h"
#include "tests/support/TestEnv.h"

#include <QFontMetrics>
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

} // namespace
} // namespace quorvel
