/*
 * Fills the calendar's option objects with their default values and ties the remembered window
 * position and month to the switches that allow them. A month block's defaults are written into
 * its element objects, so those pointers must be set before SetDefaults runs on it. Turning a
 * switch off wipes the values that belong to it.
 */
#include "options/CalendarOptions.h"

#include "options/SystemFontDefaults.h"
#include "platform/appearance/Appearance.h"

#include <algorithm>

namespace quorvel::options {

using platform::SystemColor;
using platform::systemColorValue;

void TMonthCalFontOptions::SetDefaults()
{
    assignSystemFont(*this, platform::SystemFont::Gui);
}

void TMonthCalElementOptions::SetDefaults()
{
    Color = systemColorValue(SystemColor::ButtonText);
    Visible = true;
}

void TMonthCalOptions::SetDefaults()
{
    // The elements already hold their own defaults; these replace them.
    const struct {
        TMonthCalElementOptions *element;
        // The literals are unsigned and cast, because 0xFF800000 exceeds the signed 32-bit range;
        // the ARGB bits are kept.
        qint32 color;
    } elements[] = {
        {CaptionElement, qint32(0xFF800000u)},
        {BaseElements, systemColorValue(SystemColor::ButtonText)},
        {HighlightElements, qint32(0xFFFF0000u)},
        {LastMonthElements, systemColorValue(SystemColor::Shadow)},
        {TodayElement, systemColorValue(SystemColor::Highlight)},
        {WeekNumberElements, systemColorValue(SystemColor::MenuHighlight)},
        {DayNameElements, systemColorValue(SystemColor::ButtonText)},
        {BackgroundElement, systemColorValue(SystemColor::ButtonFace)},
    };
    for (const auto &e : elements) {
        e.element->Color = e.color;
        e.element->Visible = true;
    }
    MarkToday = true;
    WeeksLayout = wlHorizontal;
    // Bits 5 and 6, so 32 | 64 = 96; IsHighlighted(6) tests 1 << 5 and finds Saturday.
    HighlightedDays = TDaysOfTheWeek(dbSaturday | dbSunday);
    WeekStartsOn = dowSunday;
}

void TCalendarOptions::SetDefaults()
{
    MonthsInCal = micCustom;
    MonthsBefore = 1;
    MonthsAfter = 1;
    MonthsInDisplayRow = 3;
}

void TCalendarWindowOptions::SetRememberWindowPosition(bool value)
{
    m_rememberWindowPosition = value;
    // There is no shortcut for an unchanged value: storing false over false still forgets the
    // position.
    if (!value)
        LastX = LastY = kNoPosition;
}

void TCalendarWindowOptions::SetRememberSelectedMonth(bool value)
{
    m_rememberSelectedMonth = value;
    if (!value)
        LastYear = LastMonth = 0;
}

void TCalendarWindowOptions::SetDefaults()
{
    LastYear = 0;
    LastMonth = 0;
    LastX = kNoPosition;
    LastY = kNoPosition;
    StayOnTop = true;
    SetRememberWindowPosition(false);
    SetRememberSelectedMonth(false);
    CloseWhenNotActive = true;
}

} // namespace quorvel::options
