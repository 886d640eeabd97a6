// Colours from the desktop theme: in a light and a dark palette every text of a month block
// is readable on what it is drawn on; switched off, the stored colours paint.
#include "calendar/CalendarColors.h"
#include "calendar/CalendarPage.h"
#include "calendar/MonthCalendarDrawer.h"
#include "platform/desktop/ReadableColors.h"
#include "platform/desktop/SystemAppearance.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace quorvel::calendar;
using namespace quorvel::options;
using quorvel::platform::colorFromValue;
using quorvel::platform::contrastRatio;

namespace {

// The dark scheme a desktop theme gives: the calendar's background at #424245.
QPalette darkPalette()
{
    QPalette p(QColor(0x42, 0x42, 0x45), QColor(0x35, 0x35, 0x38));
    p.setColor(QPalette::ButtonText, QColor(0xE6, 0xE6, 0xE6));
    p.setColor(QPalette::WindowText, QColor(0xE6, 0xE6, 0xE6));
    p.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    p.setColor(QPalette::Dark, QColor(0x2A, 0x2A, 0x2C));
    p.setColor(QPalette::Light, QColor(0x5A, 0x5A, 0x5E));
    return p;
}

// A light scheme whose own accent and text are too pale for the button face.
QPalette paleLightPalette()
{
    QPalette p(QColor(0xEF, 0xEF, 0xEF), QColor(0xFF, 0xFF, 0xFF));
    p.setColor(QPalette::ButtonText, QColor(0x90, 0x90, 0x90));
    p.setColor(QPalette::Highlight, QColor(0x7F, 0xC8, 0xFF));
    return p;
}

QColor colorOf(const TMonthCalElementOptions *e) { return colorFromValue(e->Color); }

// The palette's colours of a default block, in the palette's light or dark scheme.
std::unique_ptr<TMonthCalOptions> themedBlock(const QPalette &palette)
{
    auto o = TZintOptions::Create<TMonthCalOptions>();
    EXPECT_TRUE(o->ColorsFromTheme);
    ApplyThemeColors(*o, palette);
    return o;
}

} // namespace

TEST(CalendarColors, EveryTextIsReadableOnItsBackgroundInLightAndDarkThemes)
{
    const struct {
        const char *name;
        QPalette palette;
    } themes[] = {{"dark", darkPalette()}, {"pale light", paleLightPalette()}, {"Qt's default", QPalette()}};
    for (const auto &theme : themes) {
        const auto o = themedBlock(theme.palette);
        const QColor face = colorOf(o->BackgroundElement), today = colorOf(o->TodayElement);
        EXPECT_EQ(face, theme.palette.color(QPalette::Button)) << theme.name;
        const struct {
            const char *role;
            const TMonthCalElementOptions *element;
            bool onToday;  // a day number, also drawn on today's fill
        } texts[] = {
            {"caption", o->CaptionElement, false},         {"day names", o->DayNameElements, false},
            {"week numbers", o->WeekNumberElements, false}, {"days", o->BaseElements, true},
            {"highlighted days", o->HighlightElements, true}, {"other months' days", o->LastMonthElements, true},
        };
        for (const auto &t : texts) {
            EXPECT_GE(contrastRatio(colorOf(t.element), face), 4.5) << theme.name << " " << t.role;
            if (t.onToday)
                EXPECT_GE(contrastRatio(colorOf(t.element), today), 4.5) << theme.name << " " << t.role << " on today";
        }
    }
}

TEST(CalendarColors, OffTheStoredColoursStandAndOnTheDrawerPaintsThePalettes)
{
    auto stored = TZintOptions::Create<TMonthCalOptions>();
    stored->BackgroundElement->Color = qint32(0xFF102030u);
    stored->CaptionElement->Color = qint32(0xFF800000u);
    stored->ColorsFromTheme = false;
    auto copy = TZintOptions::Create<TMonthCalOptions>();
    copy->CopyFrom(*stored);
    ApplyThemeColors(*copy, darkPalette());
    EXPECT_EQ(copy->BackgroundElement->Color, qint32(0xFF102030u));
    EXPECT_EQ(copy->CaptionElement->Color, qint32(0xFF800000u));

    // The drawer takes the application's palette: a page painted under the dark one has its
    // background, and the stored options themselves are left alone.
    const QPalette before = QGuiApplication::palette();
    QGuiApplication::setPalette(darkPalette());
    auto calendar = TZintOptions::Create<TCalendarOptions>();
    calendar->MonthCalendar->CopyFrom(*stored);
    for (bool fromTheme : {false, true}) {
        calendar->MonthCalendar->ColorsFromTheme = fromTheme;
        TMonthCalendarDrawer drawer;
        ASSERT_TRUE(drawer.Prepare(calendar->MonthCalendar));
        const QImage page = RenderPage(drawer, LayoutPage(drawer, *calendar, QDate(2026, 3, 4)), QDate(2026, 3, 4));
        EXPECT_EQ(page.pixelColor(1, 1), fromTheme ? QColor(0x42, 0x42, 0x45) : QColor(0x10, 0x20, 0x30)) << fromTheme;
        EXPECT_EQ(calendar->MonthCalendar->BackgroundElement->Color, qint32(0xFF102030u));
    }
    QGuiApplication::setPalette(before);
}
