// A tooltip drawn as Qt draws its own: the style's tooltip panel with the tooltip font and
// colours, for surfaces that show it without a Qt window (the layer clock's popup).
#pragma once

#include <QImage>
#include <QString>

namespace quorvel::tray {

// text on the tooltip panel, at scale device pixels per pixel (the image's
// devicePixelRatio); null for an empty text.
QImage paintToolTip(const QString &text, int scale);

} // namespace quorvel::tray
