// The INI reader: order, trimming, comments, duplicate sections and typed reads.
#include "core/IniFile.h"

#include <gtest/gtest.h>

using namespace quorvel::core;

using quorvel::core::IniFile;

// Parses small INI texts from memory and checks what the resulting object answers. Lookups ignore
// case in section and key names, while listings keep the order of the input. Undecodable text
// doesn't stop the parse: the entry is marked invalid and the line is reported separately. Typed
// reads take a default for values they can't use. Only the last test goes through the file system,
// to see how a failed load is reported.
TEST(IniFile, KeepsOrderTrimsAndSkipsComments)
{
    const IniFile ini = IniFile::parse("orphan=1\r\n[Common]\r\n; 00110 = comment\r\n"
                                       "  00201 =  OK  \r\nnot a pair\r\n00110=Line\\n2\r\n"
                                       "[ Clock ]\nface = dial.png\n");
    EXPECT_EQ(ini.sectionNames(), QStringList({"Common", "Clock"}));
    const auto common = ini.entries("common");
    // An assertion, because the lines below index both entries. The comment line and the line
    // without an equals sign must not be counted.
    ASSERT_EQ(common.size(), 2);
    EXPECT_EQ(common[0].key, "00201");
    EXPECT_EQ(common[0].value, "OK");
    EXPECT_EQ(common[1].value, "Line\\n2");  // escapes are the caller's business
    EXPECT_EQ(ini.value("CLOCK", "Face"), "dial.png");
    // The pair before the first header must not slip into the section that follows it.
    EXPECT_FALSE(ini.find("Common", "orphan"));
}

TEST(IniFile, ByteOrderMarkDoesNotHideTheFirstHeader)
{
    // If the mark stayed in the text, the first line wouldn't begin with a bracket and its entries
    // would belong to no section.
    const IniFile ini = IniFile::parse("\xEF\xBB\xBF[Common]\r\n00101=Montag\r\n");
    EXPECT_EQ(ini.value("Common", "00101"), "Montag");
}

namespace {
// UTF-16 bytes with a byte-order mark, code unit by code unit (so that a lone surrogate
// or an odd byte can be written too).
QByteArray utf16(std::u16string_view units, bool bigEndian, QByteArray tail = {})
{
    QByteArray bytes;
    // The mark passes through the same byte swap as the text, so it comes out as FF FE or FE FF
    // and announces the order used.
    for (char16_t u : std::u16string(u"\xFEFF") + std::u16string(units)) {
        const char low = char(u & 0xFF), high = char(u >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    // The tail is added as raw bytes; a single "c" leaves half a code unit at the end.
    return bytes + tail;
}
} // namespace

TEST(IniFile, ReadsUtf16AndTellsTheLinesOfInvalidText)
{
    const struct {
        QByteArray text;
        const char *value;        // of 00101
        QStringList problems;
        QList<bool> valid;        // of the Common entries
    } cases[] = {
        {utf16(u"[Common]\r\n00101=Gr\u00F6\u00DFe\r\n", false), "Gr\u00F6\u00DFe", {}, {true}},
        {utf16(u"[Common]\r\n00101=Gr\u00F6\u00DFe\r\n", true), "Gr\u00F6\u00DFe", {}, {true}},
        // The bytes 0A 00 across two code units are no line feed.
        {utf16(u"[Common]\n00101=\u0A2A\u0100\n", false), "\u0A2A\u0100", {}, {true}},
        {utf16(u"[Common]\n00101=a\n00102=\xD800\n", false), "a", {"x.lng:3: invalid UTF-16"}, {true, false}},
        {utf16(u"[Common]\n00101=a\n00102=b", false, "c"), "a", {"x.lng:3: invalid UTF-16"}, {true, false}},
        {"[Common]\n00101=ok\n00102=bad\xff\n; \xc3\n00103=ok\n", "ok",
         {"x.lng:3: invalid UTF-8", "x.lng:4: invalid UTF-8"}, {true, false, true}},
    };
    for (const auto &c : cases) {
        const IniFile ini = IniFile::parse(c.text);
        const std::string what = c.text.toHex(' ').toStdString();
        // The default "?" tells a missing key apart from a wrongly decoded value.
        EXPECT_EQ(ini.value("Common", "00101", "?"), QString::fromUtf8(c.value)) << what;
        EXPECT_EQ(ini.encodingProblems("x.lng"), c.problems) << what;
        QList<bool> valid;
        for (const IniFile::Entry &e : ini.entries("Common"))
            valid << e.valid;
        EXPECT_EQ(valid, c.valid) << what;
    }
}

TEST(IniFile, DuplicateSectionsMergeAndFirstValueWins)
{
    // The second [8] adds Active to the first one, but its Address can't replace "a". The default
    // of true shows that the 0 was really read.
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
    // The same key as Key0 in other case. The loop below ends with key 0 and must still get 0, not
    // -2.
    text += "KEY0 = -2\n";
    const IniFile ini = IniFile::parse(text);
    for (int i = kKeys - 1; i >= 0; --i)
        ASSERT_EQ(ini.intValue("big", QStringLiteral("key%1").arg(i), -1), i);
    // Allows four steps per lookup on average, 20000 in all. Scanning key by key would take about
    // 12.5 million, and counting steps avoids a limit that depends on machine speed.
    EXPECT_LE(ini.lookupSteps(), 4 * kKeys);
}

TEST(IniFile, TypedReadsFallBackOnMalformedValues)
{
    const IniFile ini = IniFile::parse("[Common]\nCount = 13\nBad = 1x\nEmpty =\nActive = 1\n");
    EXPECT_EQ(ini.intValue("Common", "Count", 0), 13);
    // The whole value has to be a number; the leading 1 of "1x" isn't accepted.
    EXPECT_EQ(ini.intValue("Common", "Bad", -7), -7);
    EXPECT_EQ(ini.intValue("Common", "Empty", 4), 4);
    EXPECT_EQ(ini.intValue("Common", "Missing", 5), 5);
    EXPECT_TRUE(ini.boolValue("Common", "Active", false));
    // As text, an empty value counts as present and is returned instead of the default, unlike the
    // integer read above.
    EXPECT_EQ(ini.value("Common", "Empty", "x"), "");
}

TEST(IniFile, UnreadableFileNamesThePath)
{
    const auto ini = IniFile::load("/nonexistent/x.lng");
    ASSERT_FALSE(ini);
    EXPECT_TRUE(ini.status().message.contains("/nonexistent/x.lng")) << ini.status().message.toStdString();
}
