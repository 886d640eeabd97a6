// The preview of the tray clock as the layout page shows it: centred in a box over the
// taskbar clock's own themed image, at least as tall as the taskbar clock.
#pragma once

#include "trayclock/TrayClockDrawer.h"

#include <QImage>

namespace quorvel {

// Fills box (ARGB32) with the button-face colour and paints the prepared drawer centred,
// at width = its required width and height = trayClockHeight (the taskbar clock window's
// height; the drawer keeps its required height when that is larger). themedImage, when
// not null, is drawn scaled under the clock to (x, y, required width, trayClockHeight).
void PaintTrayClockPreview(QImage &box, TTrayClockDrawer &drawer, int trayClockHeight, const QImage &themedImage);

} // namespace quorvel
