#include "trayclock/FontFamilies.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <algorithm>

namespace quorvel::trayclock {

namespace {
bool kindTaken(FontKind kind, int flags)
{
    switch (kind) {
    case FontKind::Raster:
        return flags & ffRasterFonts;
    case FontKind::TrueType:
        return flags & ffTrueTypeFonts;
    case FontKind::Device:
        return flags & ffDeviceFonts;
    case FontKind::Other:
        break;
    }
    return true;
}
} // namespace

QStringList filterFontFamilies(const QList<FontFamilyEntry> &entries, int flags)
{
    QStringList names;
    for (const FontFamilyEntry &e : entries) {
        if ((flags & ffNoVerticalFonts) && e.name.startsWith(QLatin1Char('@')))
            continue;
        if (!kindTaken(e.kind, flags))
            continue;
        if (!names.isEmpty() && names.last().compare(e.name, Qt::CaseInsensitive) == 0)
            continue;
        names.append(e.name);
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

bool ListFontFamilies(int flags, QStringList *list)
{
    if (!list)
        return false;
    list->clear();
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QFontDatabase::WritingSystem ws = (flags & ffAnsiCharset) ? QFontDatabase::Latin : QFontDatabase::Any;
    QList<FontFamilyEntry> entries;
    // Outline fonts stand for TrueType; the rest are bitmap (raster) fonts. X11 has no
    // device fonts.
    for (const QString &family : QFontDatabase::families(ws))
        entries.append({family, QFontDatabase::isSmoothlyScalable(family) ? FontKind::TrueType : FontKind::Raster});
    *list = filterFontFamilies(entries, flags);
    return true;
}

} // namespace quorvel::trayclock
