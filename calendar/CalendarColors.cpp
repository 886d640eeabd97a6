#include "calendar/CalendarColors.h"

#include "platform/desktop/ReadableColors.h"
#include "platform/desktop/SystemAppearance.h"

namespace quorvel::calendar {

using platform::mixed;
using platform::readableOn;

void ApplyThemeColors(options::TMonthCalOptions &o, const QPalette &palette)
{
    if (!o.ColorsFromTheme)
        return;
    const QColor face = palette.color(QPalette::Active, QPalette::Button);
    const QColor text = palette.color(QPalette::Active, QPalette::ButtonText);
    const QColor accent = palette.color(QPalette::Active, QPalette::Highlight);
    // Today is a tint of the selection colour, light enough that every day number stays
    // readable on it.
    const QColor today = mixed(face, accent, 0.3);
    // Weekends keep the red the stored defaults give them, at a lightness that reads.
    const QColor weekend(0xD0, 0x20, 0x20);
    const struct {
        options::TMonthCalElementOptions *element;
        QColor color;
    } roles[] = {
        {o.BackgroundElement, face},
        {o.TodayElement, today},
        {o.CaptionElement, readableOn(accent, {face})},
        {o.DayNameElements, readableOn(text, {face})},
        {o.WeekNumberElements, readableOn(mixed(accent, text, 0.5), {face})},
        {o.BaseElements, readableOn(text, {face, today})},
        {o.HighlightElements, readableOn(weekend, {face, today})},
        {o.LastMonthElements, readableOn(mixed(text, face, 0.45), {face, today})},
    };
    for (const auto &r : roles)
        r.element->Color = platform::colorValue(r.color);
}

} // namespace quorvel::calendar
