// The INI reader: order, trimming, comments, duplicate sections and typed reads.
#include "core/IniFile.h"

#include <gtest/gtest.h>

using quorvel::IniFile;

TEST(IniFile, KeepsOrderTrimsAndSkipsComments)
{
    const IniFile ini = IniFile::parse("orphan=1\r\n[Common]\r\n; 00110 = comment\r\n"
                                       "  00201 =  OK  \r\nnot a pair\r\n00110=Line\\n2\r\n"
                                       "[ Clock ]\nface = dial.png\n");
    EXPECT_EQ(ini.sectionNames(), QStringList({"Common", "Clock"}));
    const auto common = ini.entries("common");
    ASSERT_EQ(common.size(), 2);
    EXPECT_EQ(common[0].key, "00201");
    EXPECT_EQ(common[0].value, "OK");
    EXPECT_EQ(common[1].value, "Line\\n2");  // escapes are the caller's business
    EXPECT_EQ(ini.value("CLOCK", "Face"), "dial.png");
    EXPECT_FALSE(ini.find("Common", "orphan"));
}

TEST(IniFile, ByteOrderMarkDoesNotHideTheFirstHeader)
{
    const IniFile ini = IniFile::parse("\xEF\xBB\xBF[Common]\r\n00101=Montag\r\n");
    EXPECT_EQ(ini.value("Common", "00101"), "Montag");
}

TEST(IniFile, DuplicateSectionsMergeAndFirstValueWins)
{
    const IniFile ini = IniFile::parse("[8]\nAddress = a\n[9]\nAddress = b\n[8]\nAddress = c\nActive = 0\n");
    EXPECT_EQ(ini.sectionNames().size(), 2);
    EXPECT_EQ(ini.value("8", "Address"), "a");
    EXPECT_FALSE(ini.boolValue("8", "Active", true));
}

TEST(IniFile, LookupsDoNotScanTheSection)
{
    // Language files hold tens of thousands of keys: a lookup that compared key by key
    // made reading one quadratic.
    constexpr int kKeys = 5000;
    QByteArray text = "[Big]\n";
    for (int i = 0; i < kKeys; ++i)
        text += "Key" + QByteArray::number(i) + " = " + QByteArray::number(i) + "\n";
    text += "KEY0 = -2\n";
    const IniFile ini = IniFile::parse(text);
    for (int i = kKeys - 1; i >= 0; --i)
        ASSERT_EQ(ini.intValue("big", QStringLiteral("key%1").arg(i), -1), i);
    EXPECT_LE(ini.lookupSteps(), 4 * kKeys);
}

TEST(IniFile, TypedReadsFallBackOnMalformedValues)
{
    const IniFile ini = IniFile::parse("[Common]\nCount = 13\nBad = 1x\nEmpty =\nActive = 1\n");
    EXPECT_EQ(ini.intValue("Common", "Count", 0), 13);
    EXPECT_EQ(ini.intValue("Common", "Bad", -7), -7);
    EXPECT_EQ(ini.intValue("Common", "Empty", 4), 4);
    EXPECT_EQ(ini.intValue("Common", "Missing", 5), 5);
    EXPECT_TRUE(ini.boolValue("Common", "Active", false));
    EXPECT_EQ(ini.value("Common", "Empty", "x"), "");
}

TEST(IniFile, UnreadableFileNamesThePath)
{
    QString error;
    EXPECT_FALSE(IniFile::load("/nonexistent/x.lng", &error));
    EXPECT_TRUE(error.contains("/nonexistent/x.lng"));
}
