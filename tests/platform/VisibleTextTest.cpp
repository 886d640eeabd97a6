// Text echoed in messages: invisible characters are shown as escapes, the rest as it is.
#include "platform/VisibleText.h"

#include <gtest/gtest.h>

using quorvel::platform::visibleText;

TEST(VisibleText, InvisibleCharactersAreEscaped)
{
    const struct {
        QString text;
        const char *shown;
    } cases[] = {
        {QStringLiteral("Tokyo\r"), R"(Tokyo\r)"},
        {QStringLiteral("a\tb\nc"), R"(a\tb\nc)"},
        {QString(QChar(0)) + "x\x01\x1b[0m\x7f", R"(\x00x\x01\x1b[0m\x7f)"},
        {QString(QChar(0x85)) + QChar(0x9f), R"(\x85\x9f)"},
        {QString(QChar(0x200b)) + QChar(0xfeff) + QChar(0x202e) + QChar(0x2028), R"(\u200b\ufeff\u202e\u2028)"},
        {QString(QChar(0xd800)) + "a" + QChar(0xdc00), R"(\ud800a\udc00)"},
        // Printable text stays, backslashes and characters beyond the BMP included.
        {QStringLiteral("C:\\Temp\\x41 café 東京 ") + QString::fromUtf8("\xF0\x9F\x95\x90"),
         "C:\\Temp\\x41 caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x95\x90"},
        {QString(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(visibleText(c.text), QString::fromUtf8(c.shown)) << c.shown;
}
