// The installed font families for the font box of the clock layout page.
#pragma once

#include <QList>
#include <QStringList>

namespace quorvel::trayclock {

// Flags of ListFontFamilies, with the values the settings pages pass.
enum FontFamilyFlag : int {
    ffDeviceFonts = 1,     // take device fonts
    ffRasterFonts = 2,     // take raster (bitmap) fonts
    ffTrueTypeFonts = 4,   // take outline fonts
    ffNoVerticalFonts = 8, // skip families whose name begins with "@"
    ffAnsiCharset = 16,    // only families for the system's 8-bit character set (Latin)
};

enum class FontKind { Raster, TrueType, Device, Other };

struct FontFamilyEntry {
    QString name;
    FontKind kind = FontKind::Other;
};

// The families of entries (in enumeration order) that flags admit: a name equal, ignoring
// case, to the last one taken is skipped; the result is sorted ignoring case.
QStringList filterFontFamilies(const QList<FontFamilyEntry> &entries, int flags);

// Clears *list and fills it with the installed families that flags admit. False when list
// is null or the fonts cannot be enumerated (no GUI application).
bool ListFontFamilies(int flags, QStringList *list);

} // namespace quorvel::trayclock
