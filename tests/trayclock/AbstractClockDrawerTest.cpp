// The drawers' common base: the background picture and the required size before preparing.
#include "trayclock/AbstractClockDrawer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
using namespace quorvel::trayclock;

using namespace quorvel;

namespace {
// The smallest drawer: never prepared, it draws nothing.
class UnpreparedDrawer : public TAbstractClockDrawer {
public:
    bool Draw(QPainter &, int, int, int, int) override { return Ready(); }
};
} // namespace

TEST(AbstractClockDrawer, BackgroundPictureAndRequiredSize)
{
    QTemporaryDir dir;
    QImage picture(7, 3, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(dir.filePath("bg.png")));

    UnpreparedDrawer drawer;
    EXPECT_EQ(drawer.GetRequiredSize(), QSize(-1, -1));
    EXPECT_FALSE(drawer.HasBackgroundImage());
    EXPECT_TRUE(drawer.LoadBackgroundImage(dir.filePath("bg.png")));
    EXPECT_EQ(drawer.BackgroundImage().size(), QSize(7, 3));
    // A picture that cannot be decoded frees the previous one.
    EXPECT_FALSE(drawer.LoadBackgroundImage(dir.filePath("absent.png")));
    EXPECT_FALSE(drawer.HasBackgroundImage());
    EXPECT_FALSE(drawer.LoadBackgroundImage(QString()));
}
