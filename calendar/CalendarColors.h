// The colours a month block is painted in. With ColorsFromTheme they come from the desktop's
// palette, each readable on what it is drawn on; otherwise the stored colours stand.
#pragma once

#include "options/CalendarOptions.h"

#include <QPalette>

namespace quorvel::calendar {

// Replaces every element colour of options by the palette's when its ColorsFromTheme is
// set: the background is the button face, the texts reach the readable contrast against it
// and, where a day can be today, against today's fill. Visibility is left as stored.
void ApplyThemeColors(options::TMonthCalOptions &options, const QPalette &palette);

} // namespace quorvel::calendar
