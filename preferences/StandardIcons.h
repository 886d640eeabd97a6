// The style's standard icons for the preferences, made once and kept by the application.
// Made anew at each open they cost most of the window's first paint (each is decoded from
// its image files) and leave their pixmaps, and the style's disabled and active forms of
// them, in Qt's pixmap cache open after open.
#pragma once

#include <QIcon>
#include <QSize>
#include <QStyle>

namespace quorvel::preferences {

// The style's icon; with a valid size, its picture scaled to that size, at 1x and at the
// screen's pixel ratio (the style's icons come in different sizes, shown side by side at one).
QIcon keptStandardIcon(const QStyle &style, QStyle::StandardPixmap which, QSize size = {});

// The icon theme's icon of that name (scalable where the theme's is, so sharp at any pixel
// ratio); without one in the theme, the style's icon as keptStandardIcon makes it.
QIcon keptThemedIcon(const QStyle &style, const QString &themeName, QStyle::StandardPixmap fallback, QSize size = {});

} // namespace quorvel::preferences
