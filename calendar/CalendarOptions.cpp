/*
 * Supplies the calendar options' default values and the setters that tie a remember flag to the
 * values it governs. Fonts and most colours are read from the running desktop when SetDefaults is
 * called, so defaults can differ between machines and a QGuiApplication must exist by then.
 */
#include "calendar/CalendarOptions.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <cmath>

namespace quorvel::calendar {

namespace {
// The application palette stands in for the system colours.
uint systemColor(QPalette::ColorRole role)
{
    // Forces the alpha byte to FF, so the stored colour is opaque.
    return QGuiApplication::palette().color(QPalette::Active, role).rgb() | 0xFF000000u;
}
} // namespace

void TMonthCalFontOptions::SetDefaults()
{
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    TypefaceName = font.family();
    // A pixel-sized font converts to points at the screen's resolution, rounding to nearest.
    double points = font.pointSizeF();
    if (points <= 0)
        points = QFontInfo(font).pointSizeF();
    // The bounds keep the result within ushort and above zero: 10.5 points become 11, and 0.4
    // rounds to 0 and is raised to 1.
    FontSize = ushort(qBound(1L, std::lround(points), 65535L));
    // Exact comparison: a semi-bold system font is stored as not bold.
    Bold = font.weight() == QFont::Bold;
    Italic = font.italic();
}

void TMonthCalElementOptions::SetDefaults()
{
    Color = systemColor(QPalette::ButtonText);
    Visible = true;
}

void TMonthCalOptions::SetDefaults()
{
    // The elements already hold their own defaults; these replace them.
    const struct {
        TMonthCalElementOptions *element;
        uint color;
    } elements[] = {
        {CaptionElement, 0xFF800000u},
        {BaseElements, systemColor(QPalette::ButtonText)},
        {HighlightElements, 0xFFFF0000u},
        {LastMonthElements, systemColor(QPalette::Dark)},
        {TodayElement, systemColor(QPalette::Light)},
        {WeekNumberElements, systemColor(QPalette::Highlight)},
        {DayNameElements, systemColor(QPalette::ButtonText)},
        {BackgroundElement, systemColor(QPalette::Button)},
    };
    for (const auto &e : elements) {
        e.element->Color = e.color;
        e.element->Visible = true;
    }
    MarkToday = true;
    WeeksLayout = wlHorizontal;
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
    // Switching off forgets the stored position; switching on leaves the values as they are.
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
    // The setters clear the Last values again, so flags and values agree whatever the order of
    // these lines.
    SetRememberWindowPosition(false);
    SetRememberSelectedMonth(false);
    CloseWhenNotActive = true;
}

} // namespace quorvel::calendar
