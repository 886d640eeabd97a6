// Option classes in a process without a GUI application (a Qt Core one, as the headless
// tools run): defaults that follow the system fonts and palette take Qt's light scheme and
// font, and the objects save and load as anywhere else.
#include "options/CalendarOptions.h"
#include "options/TrayClockOptions.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using namespace quorvel::options;

TEST(HeadlessOptions, DefaultsWithoutADesktop)
{
    ASSERT_FALSE(QCoreApplication::instance()->inherits("QGuiApplication"));
    const auto font = TZintOptions::Create<TFontOptions>();
    EXPECT_EQ(font->TypefaceName, "Sans Serif");
    EXPECT_EQ(font->FontSize, 9);
    EXPECT_EQ(quint32(font->TextColor), 0xFF000000u);

    const auto month = TZintOptions::Create<TMonthCalOptions>();
    EXPECT_EQ(month->Font->TypefaceName, "Sans Serif");
    const struct {
        const TMonthCalElementOptions *element;
        quint32 argb;
    } colors[] = {
        {month->BackgroundElement, 0xFFEFEFEFu},  // button face
        {month->LastMonthElements, 0xFF777777u},  // button shadow
        {month->TodayElement, 0xFFFFFFFFu},       // highlight
        {month->WeekNumberElements, 0xFF000080u}, // menu highlight
    };
    for (const auto &c : colors)
        EXPECT_EQ(quint32(c.element->Color), c.argb) << c.element->Name().toStdString();
}

TEST(HeadlessOptions, SaveAndLoadRoundTrip)
{
    ScopedUserDirs dirs;
    const QString key = QStringLiteral("Software\\Quorvel\\HeadlessTest\\");
    auto saved = TZintOptions::CreateAt<TMonthCalOptions>(platform::HKEY_CURRENT_USER, key);
    saved->Font->TypefaceName = QStringLiteral("DejaVu Serif");
    saved->Font->FontSize = 14;
    saved->TodayElement->Color = qint32(0x80102030u);
    saved->WeekStartsOn = TMonthCalOptions::dowMonday;
    ASSERT_TRUE(saved->Save().ok());

    auto loaded = TZintOptions::CreateAt<TMonthCalOptions>(platform::HKEY_CURRENT_USER, key);
    ASSERT_TRUE(loaded->Load().ok());
    EXPECT_EQ(loaded->Font->TypefaceName, "DejaVu Serif");
    EXPECT_EQ(loaded->Font->FontSize, 14);
    EXPECT_EQ(quint32(loaded->TodayElement->Color), 0x80102030u);
    EXPECT_EQ(loaded->WeekStartsOn, TMonthCalOptions::dowMonday);
    EXPECT_EQ(loaded->BackgroundElement->Color, saved->BackgroundElement->Color);
}

} // namespace
} // namespace quorvel::test
