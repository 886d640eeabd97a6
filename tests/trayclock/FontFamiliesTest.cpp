// The font box's family list: the flag rules on a made-up enumeration, and the real one
// with DejaVu pinned in.
#include "trayclock/FontFamilies.h"

#include <QFontDatabase>
#include <gtest/gtest.h>
using namespace quorvel::trayclock;

using namespace quorvel;

TEST(FontFamilies, FlagsChooseTheFamilies)
{
    const QList<FontFamilyEntry> enumeration = {
        {"Zeta", FontKind::TrueType},   {"alpha", FontKind::TrueType}, {"Alpha", FontKind::TrueType},
        {"@Mincho", FontKind::TrueType}, {"Fixed", FontKind::Raster},   {"Printer", FontKind::Device},
        {"Beta", FontKind::Other},      {"zeta", FontKind::Raster},    {"alpha", FontKind::Raster},
    };
    struct Case {
        int flags;
        QStringList expected;
    } cases[] = {
        {0, {"Beta"}},
        {ffTrueTypeFonts, {"@Mincho", "alpha", "Beta", "Zeta"}},
        {ffTrueTypeFonts | ffNoVerticalFonts, {"alpha", "Beta", "Zeta"}},
        {ffRasterFonts, {"alpha", "Beta", "Fixed", "zeta"}},
        {ffDeviceFonts, {"Beta", "Printer"}},
        // Only the last name taken counts as a repeat: "zeta" and "alpha" come back later.
        {ffTrueTypeFonts | ffRasterFonts | ffDeviceFonts | ffNoVerticalFonts,
         {"alpha", "alpha", "Beta", "Fixed", "Printer", "Zeta", "zeta"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(filterFontFamilies(enumeration, c.flags).join(",").toStdString(), c.expected.join(",").toStdString())
            << "flags " << c.flags;
}

TEST(FontFamilies, ListsTheInstalledFamilies)
{
    ASSERT_GE(QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0);
    EXPECT_FALSE(ListFontFamilies(ffTrueTypeFonts, nullptr));

    QStringList list{"left over"};
    ASSERT_TRUE(ListFontFamilies(ffTrueTypeFonts | ffNoVerticalFonts | ffAnsiCharset, &list));
    EXPECT_TRUE(list.contains("DejaVu Sans"));
    EXPECT_FALSE(list.contains("left over"));
    for (qsizetype i = 1; i < list.size(); ++i)
        EXPECT_LE(list[i - 1].compare(list[i], Qt::CaseInsensitive), 0) << list[i].toStdString();

    // DejaVu is an outline font: not in a raster-only or device-only list.
    ASSERT_TRUE(ListFontFamilies(ffRasterFonts | ffDeviceFonts, &list));
    EXPECT_FALSE(list.contains("DejaVu Sans"));
}
