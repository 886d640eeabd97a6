// The Windows picture language over Qt's locale data.
#include "platform/locale/LocaleFormat.h"
#include "platform/locale/QtPictures.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

using quorvel::platform::SYSTEMTIME;
using quorvel::platform::LocaleFormatter;

TEST(LocaleFormat, PicturesQuotesAndGenitive)
{
    const SYSTEMTIME t{2026, 3, 3, 4, 21, 5, 7, 0};
    const LocaleFormatter ru(QLocale("ru_RU"));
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
    EXPECT_EQ(en.formatDate(t, u"'It''s' yy"), "It's 26");
    EXPECT_EQ(en.formatTime(t, u"hh:mm:ss tt 'd'"), "09:05:07 PM d");
    EXPECT_EQ(en.formatTime(t, u"d H"), "d 21");
}

TEST(LocaleFormat, NamedLocalesAndTheUserDefault)
{
    EXPECT_TRUE(LocaleFormatter::forName("de_DE.UTF-8"));
    EXPECT_FALSE(LocaleFormatter::forName("xx_NOPE"));
    quorvel::test::ScopedEnv german("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(LocaleFormatter::userDefaultLocale().name(), "de_DE");
}

// Qt's formats as pictures: the zone and milliseconds go with their brackets, separators and
// spacing; the day period (CLDR's "B" too) is the AM/PM field; letters without a field go.
TEST(LocaleFormat, QtFormatsBecomePicturesWithoutDroppedFieldsFrames)
{
    using quorvel::platform::PictureSeconds;
    using quorvel::platform::windowsPictureFromQt;
    const QLocale en("en_US");
    const struct {
        const char *qt;
        const char *picture;
        PictureSeconds seconds = PictureSeconds::Keep;
    } cases[] = {
        {"H:mm:ss (t)", "H:mm:ss"},
        {"Bh:mm:ss [t]", "tth:mm:ss"},
        {"h:mm:ss AP, t", "h:mm:ss tt"},
        {"t APh:mm:ss", "tth:mm:ss"},
        {"'Klock' H.mm:ss (t)", "'Klock' H.mm:ss"},
        {"H 'h' mm 'min' ss 's' t", "H 'h' mm 'min' ss 's'"},
        {"HH:mm:ss.zzz t", "HH:mm:ss"},
        {"HH:mm:ss", "HH:mm", PictureSeconds::Drop},
        {"h:mm a", "h:mm tt"},
        {"HH:mm (AP)", "HH:mm"},
        {"B HH:mm", "HH:mm"},
        {"h:mm", "H:mm"},
        {"HH 'o''clock' (t) mm", "HH 'o''clock' mm"},
        {"yyyy('e')'ko' MMMM'ren' d('a'), dddd", "yyyy('e')'ko' MMMM'ren' d('a'), dddd"},
        {"dddd, d MMMM yyyy G", "dddd, d MMMM yyyy"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(windowsPictureFromQt(QString::fromUtf8(c.qt), en, c.seconds), QString::fromUtf8(c.picture)) << c.qt;

    const SYSTEMTIME evening{2026, 3, 3, 4, 21, 5, 0, 0};
    const struct {
        const char *locale;
        const char *longTime;
    } locales[] = {
        {"es_ES", "21:05:00"},
        {"zh_TW", "\xe4\xb8\x8b\xe5\x8d\x88" "9:05:00"},
        {"sq_AL", "9:05:00 e pasdites"},
        {"C", "21:05:00"},
    };
    for (const auto &l : locales)
        EXPECT_EQ(LocaleFormatter(QLocale(l.locale)).longTime(evening), QString::fromUtf8(l.longTime)) << l.locale;
    EXPECT_EQ(LocaleFormatter(QLocale::c()).shortTime(evening), "21:05");
}
