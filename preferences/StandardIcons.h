// The style's standard icons for the preferences, made once and kept by the application.
// Made anew at each open they cost most of the window's first paint (each is decoded from
// its image files) and leave their pixmaps, and the style's disabled and active forms of
// them, in Qt's pixmap cache open after open.
#pragma once

#include <QIcon>
#include <QSize>
#include <QStyle>

namespace quorvel::preferences {

// The style's icon; with a valid size, one picture of it scaled to that size (the style's
// icons come in different sizes, shown side by side at one).
QIcon keptStandardIcon(const QStyle &style, QStyle::StandardPixmap which, QSize size = {});

} // namespace quorvel::preferences
