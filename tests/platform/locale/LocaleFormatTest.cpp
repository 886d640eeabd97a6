// The Windows picture language over Qt's locale data.
#include "platform/locale/LocaleFormat.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

using quorvel::platform::SYSTEMTIME;
using quorvel::platform::LocaleFormatter;

TEST(LocaleFormat, PicturesQuotesAndGenitive)
{
    // Wednesday, 4 March 2026, 21:05:07. The weekday comes before the day of the month, so the
    // second 3 is Wednesday, counted from Sunday as 0, and the 4 is the day.
    const SYSTEMTIME t{2026, 3, 3, 4, 21, 5, 7, 0};
    const LocaleFormatter ru(QLocale("ru_RU"));
    // A day number beside the month asks for the genitive. In the third picture dddd is a weekday
    // name and not a number, so the month keeps its standalone form.
    EXPECT_EQ(ru.formatDate(t, u"d MMMM yyyy"), QString::fromUtf8("4 марта 2026"));
    EXPECT_EQ(ru.formatDate(t, u"MMMM yyyy"), QString::fromUtf8("март 2026"));
    EXPECT_EQ(ru.formatDate(t, u"MMMM, dddd"), QString::fromUtf8("март, среда"));

    // The short name follows the same rule: the standalone form unless beside a day number.
    const LocaleFormatter ca(QLocale("ca_ES"));
    const struct {
        const char16_t *picture;
        const char *text;
    } catalan[] = {
        {u"MMM", "març"},
        {u"MMMM yyyy", "març 2026"},
        {u"d MMM", "4 de març"},
        {u"d MMMM", "4 de març"},
    };
    for (const auto &c : catalan)
        EXPECT_EQ(ca.formatDate(t, c.picture), QString::fromUtf8(c.text)) << c.text;

    const LocaleFormatter en(QLocale("en_US"));
    EXPECT_EQ(en.formatDate(t, u"'Today is' dddd', the' d"), "Today is Wednesday, the 4");
    // Inside quotes a doubled quote stands for one apostrophe.
    EXPECT_EQ(en.formatDate(t, u"'It''s' yy"), "It's 26");
    // hh counts in twelve hours, so 21 becomes 09 with PM.
    EXPECT_EQ(en.formatTime(t, u"hh:mm:ss tt 'd'"), "09:05:07 PM d");
    // A time picture has no day field, so d is copied as text even without quotes.
    EXPECT_EQ(en.formatTime(t, u"d H"), "d 21");
}

TEST(LocaleFormat, NamedLocalesAndTheUserDefault)
{
    EXPECT_TRUE(LocaleFormatter::forName("de_DE.UTF-8"));
    EXPECT_FALSE(LocaleFormatter::forName("xx_NOPE"));
    // Set only after the named locales are checked. The encoding suffix is not part of the
    // resulting name.
    quorvel::test::ScopedEnv german("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(LocaleFormatter::userDefaultLocale().name(), "de_DE");
}
