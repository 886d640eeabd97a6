// Escape decoding of fetched texts.
#include "strings/TextEscapes.h"

#include <gtest/gtest.h>

using quorvel::strings::decodeEscapes;

TEST(TextEscapes, DecodesAndKeepsAsWritten)
{
    // A doubled backslash in these literals is one backslash in the text. Octal 101 is 65, "A",
    // and octal 60 is 48, "0". In \1012 the fourth digit is no longer part of the code, which
    // gives "A2".
    const struct {
        const char16_t *in;
        const char16_t *out;
    } cases[] = {
        {u"plain", u"plain"},
        {u"a\\nb\\r\\t", u"a\nb\r\t"},
        {u"\\a\\b\\f\\v", u"\a\b\f\v"},
        {u"\\\\ \\\" \\' \\?", u"\\ \" ' ?"},
        {u"end\\n\\n", u"end\n\n"},
        {u"\\101\\60", u"A0"},                   // one to three octal digits
        {u"\\1012", u"A2"},                        // at most three
        {u"\\377", u"\u00ff"},
        {u"\\x41\\x4a\\x4A", u"AJJ"},
        {u"\\x414", u"A4"},                        // at most two hex digits
        {u"\\xg", u"\\xg"},                        // no digit: stays
        {u"\\x", u"\\x"},
        {u"\\q\\8", u"\\q\\8"},                    // unknown escapes stay
        {u"trail\\", u"trail\\"},
        {u"\u00e4\\t\u00fc", u"\u00e4\t\u00fc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeEscapes(QString::fromUtf16(c.in)), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
    // Kept out of the table because fromUtf16 reads a literal only up to its first zero, and here
    // the decoded text begins with one.
    EXPECT_EQ(decodeEscapes("\\0x"), QString(QChar(u'\0')) + QLatin1Char('x'));
}

TEST(TextEscapes, CodeAbove255IsAnError)
{
    // Octal 400 is 256, the first code that is too large. In "\4000" the first three digits are
    // taken and refused; decoding does not fall back to fewer digits.
    for (const char *in : {"\\400", "x\\777y", "\\4000"}) {
        try {
            decodeEscapes(QString::fromLatin1(in));
            // Reached only if nothing was thrown.
            ADD_FAILURE() << in << " decoded";
        } catch (const quorvel::strings::EscapeError &e) {
            EXPECT_STREQ(e.what(), "Numeric constant too large.");
        }
    }
    // Octal 40 is 32, a space, followed by a literal one, hence two spaces. In \3770 three digits
    // make 255 and the 0 remains as text.
    EXPECT_EQ(decodeEscapes("\\40 \\3770"), QString::fromUtf16(u"  \u00ff0"));  // 255 is the largest code
}
