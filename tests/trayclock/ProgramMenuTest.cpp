// The program's menu as it travels to the tray icon: read back as written, captions kept
// whole on their line, and anything that is not a whole menu refused.
#include "trayclock/ProgramMenu.h"

#include <gtest/gtest.h>

using namespace quorvel::trayclock;
using Kind = MenuEntry::Kind;

TEST(ProgramMenuTest, AMenuWithASubmenuReadsBackAsWritten)
{
    const QList<MenuEntry> menu{{Kind::Item, 0, QStringLiteral("Kalender anzeigen")},
                                {Kind::Submenu, 0, QStringLiteral("Adjust Date/Time")},
                                {Kind::Item, 1, QStringLiteral("via Internet (in Manual Mode)")},
                                {Kind::Separator, 0, {}},
                                {Kind::Item, 0, QStringLiteral("终了 & Exit")}};
    EXPECT_EQ(decodeMenu(encodeMenu(menu)), menu);
    // A caption's tab or line break would split its line: they become spaces.
    const QList<MenuEntry> broken{{Kind::Item, 0, QStringLiteral("a\tb\nc\rd")}};
    EXPECT_EQ(decodeMenu(encodeMenu(broken)), (QList<MenuEntry>{{Kind::Item, 0, QStringLiteral("a b c d")}}));
}

TEST(ProgramMenuTest, TextsThatAreNoWholeMenuAreRefused)
{
    const char *const refused[] = {
        "I\t0\n",                 // a missing field
        "X\t0\tShow\n",           // an unknown kind
        "I\tzero\tShow\n",        // a depth that is no number
        "I\t1\tShow\n",           // in a submenu that was never opened
        "M\t0\tSub\nM\t1\tSub\n", // a submenu inside a submenu
        "M\t0\tSub\nI\t0\tA\nI\t1\tB\n",  // the submenu was closed by an item of the menu
        "I\t2\tShow\n",
    };
    for (const char *text : refused)
        EXPECT_FALSE(decodeMenu(QByteArray(text)).has_value()) << text;
    EXPECT_EQ(decodeMenu(QByteArray()), QList<MenuEntry>{});
}
