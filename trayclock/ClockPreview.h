// The preview of the tray clock as the layout page shows it: centred in a box over the
// taskbar clock's own themed image, at least as tall as the taskbar clock.
#pragma once

#include "trayclock/TrayClockDrawer.h"

#include <QImage>

namespace quorvel::trayclock {

// Fills box (ARGB32) with the button-face colour and paints the prepared drawer centred,
// at width = its required width and height = trayClockHeight (the taskbar clock window's
// height; the drawer keeps its required height when that is larger). themedImage, when
// not null, is drawn scaled under the clock to (x, y, required width, trayClockHeight).
void PaintTrayClockPreview(QImage &box, TTrayClockDrawer &drawer, int trayClockHeight, const QImage &themedImage);
// The same on a painter whose device is box large (a widget paints the clock on its own
// backing store, with no picture in between); every pixel of box is painted.
void PaintTrayClockPreview(QPainter &g, QSize box, TTrayClockDrawer &drawer, int trayClockHeight,
                           const QImage &themedImage);

// A message naming the first picture background (the layout's, then each clock's) whose
// file names a picture that could not be decoded; empty when every one was.
QString MissingBackgroundPicture(const TTrayClockDrawer &drawer);

// The taskbar clock window's height as the hook library reported it (Bottom - Top).
int TrayClockHeight(const options::TTrayClockPositionOptions &position);

// The theme's clock picture when the taskbar clock is themed; null when it is not or the
// picture cannot be decoded.
QImage LoadThemedClockImage(const options::TTrayClockDefaultOptions &defaults);

} // namespace quorvel::trayclock
