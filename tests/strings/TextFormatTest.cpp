// The placeholder formatter: kinds, filling and refusal of mismatched arguments.
#include "strings/TextFormat.h"

#include <gtest/gtest.h>

using namespace quorvel::strings;
using K = PlaceholderKind;

TEST(TextFormat, PlaceholderKinds)
{
    // Flags, width and precision do not change the kind. "%%" is a literal percent sign, and a "%"
    // without a known conversion behind it, as in "50% off" or at the end of the text, is plain
    // text and no error.
    const struct {
        const char *pattern;
        QList<K> kinds;
    } cases[] = {
        {"Additional Clock %d", {K::Integer}},
        {"Time Difference = %s.%s s", {K::String, K::String}},
        {"%u %x %.3d %-4d %5s %.2f %e %g", {K::Integer, K::Integer, K::Integer, K::Integer, K::String,
                                             K::Float, K::Float, K::Float}},
        {"100%% sure, 50% off, %z %. %-", {}},
        {"", {}},
        {"%", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(placeholderKinds(QString::fromUtf8(c.pattern)), c.kinds) << c.pattern;
}

TEST(TextFormat, FillsByKind)
{
    // Precision counts digits without the sign, so -4 with "%.3d" gives "-004", and it cuts texts,
    // so "abc" with "%.2s" gives "ab". Hex is upper case, and the int -1 prints as its 32 bits.
    // "%f" without a precision shows two decimals, so 2.5 becomes "2.50".
    const struct {
        const char *pattern;
        QList<FormatArg> args;
        const char *out;
    } cases[] = {
        {"Additional Clock %d", {3}, "Additional Clock 3"},
        {"Time Difference = %s.%s s", {"+1", "250"}, "Time Difference = +1.250 s"},
        {"%.3d|%.3d|%d", {4, -4, qint64(-9000000000)}, "004|-004|-9000000000"},
        {"%5d|%-5d|%3s|%.2s", {42, 42, "a", "abc"}, "   42|42   |  a|ab"},
        {"%u %x %x", {7u, 255, -1}, "7 FF FFFFFFFF"},
        {"%u", {quint64(18446744073709551615ull)}, "18446744073709551615"},
        {"%.2f %f %.0f", {1.256, 2.5, 3.0}, "1.26 2.50 3"},
        {"100%% %d%", {5}, "100% 5%"},
        {"%s", {QString::fromUtf8("Zeit\xc3\xa4")}, "Zeit\xc3\xa4"},
        {"%s", {"%d"}, "%d"},  // an argument's text is never read as a pattern
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatText(QString::fromUtf8(c.pattern), c.args), QString::fromUtf8(c.out)) << c.pattern;
}

TEST(TextFormat, RefusesArgumentsThatDoNotFit)
{
    // Number and kind must both match, and nothing is converted: the text "1" does not fit "%d",
    // and the whole number 1 fits neither "%s" nor "%f".
    const struct {
        const char *pattern;
        QList<FormatArg> args;
    } cases[] = {
        {"Code = %d", {}},
        {"Code = %d", {1, 2}},
        {"Code = %d", {"1"}},
        {"Server %s", {1}},
        {"%f", {1}},
        {"no placeholder", {1}},
        {"%99999d", {1}},  // refused width: the "%" is plain text, so no placeholder takes 1
    };
    // formatText has no other text to fall back on, so each mismatch throws instead of giving a
    // partly filled text.
    for (const auto &c : cases)
        EXPECT_THROW(formatText(QString::fromUtf8(c.pattern), c.args), std::invalid_argument) << c.pattern;
}
