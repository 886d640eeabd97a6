/*
 * Turns the desktop's colours and fonts, as Qt reports them, into the numeric forms the settings
 * use. A SystemColor passes through a palette role to a QColor, then to a red-low reference or an
 * ARGB value. Pixel heights and point sizes convert through screenDpiY, so they follow the current
 * screen. Without a GUI application, lookups fall back to fixed values.
 */
#include "platform/SystemAppearance.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace quorvel::platform {

namespace {
bool haveGui()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

QPalette::ColorRole roleOf(SystemColor color)
{
    switch (color) {
    case SystemColor::ButtonFace:
        return QPalette::Button;
    case SystemColor::ButtonText:
        return QPalette::ButtonText;
    case SystemColor::Shadow:
        return QPalette::Dark;
    case SystemColor::Highlight:
        return QPalette::Light;
    case SystemColor::MenuHighlight:
        return QPalette::Highlight;
    }
    // Reached when a cast number matches no enumerator, as resolveColorRef can produce.
    return QPalette::Button;
}

// Qt's 1..1000 weights onto the 100..900 scale of the settings.
int weightOf(const QFont &font)
{
    // Integer division rounds to the nearest hundred: 450 gives 500, 449 gives 400. The clamp
    // lifts 1 to 100 and holds 1000 at 900.
    return std::clamp((font.weight() + 50) / 100 * 100, 100, 900);
}

int pixelHeightOf(const QFont &font)
{
    // A QFont set in points reports a pixel size of -1, and the reverse; 9 points at 96 dpi come
    // to 12 pixels.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
    return int(std::lround(points * screenDpiY() / 72.0));
}
} // namespace

QColor systemColor(SystemColor color)
{
    // Without a GUI application there is no palette; QPalette() is Qt's own light scheme.
    const QPalette palette = haveGui() ? QGuiApplication::palette() : QPalette(QColor(0xef, 0xef, 0xef));
    return palette.color(QPalette::Active, roleOf(color));
}

quint32 systemColorRef(SystemColor color)
{
    const QColor c = systemColor(color).toRgb();
    return quint32(c.blue()) << 16 | quint32(c.green()) << 8 | quint32(c.red());
}

quint32 resolveColorRef(qint32 colorRef)
{
    // 0x80000012 is negative as qint32; its low byte, 18, selects the button text colour.
    return colorRef < 0 ? systemColorRef(SystemColor(colorRef & 0xff)) : quint32(colorRef);
}

qint32 colorValue(const QColor &color)
{
    return qint32(color.rgba());
}

QColor colorFromValue(qint32 argb)
{
    return QColor::fromRgba(QRgb(quint32(argb)));
}

qint32 argbFromColorRef(quint32 colorRef)
{
    // 0x00112233 gives red 0x33, green 0x22 and blue 0x11, hence 0xff332211; the top byte is
    // dropped.
    const quint32 red = colorRef & 0xff, green = colorRef >> 8 & 0xff, blue = colorRef >> 16 & 0xff;
    return qint32(0xff000000u | red << 16 | green << 8 | blue);
}

SystemFontInfo systemFont(SystemFont font)
{
    if (!haveGui())
        return {QStringLiteral("Sans Serif"), pixelHeightOf(QFont(QString(), 9)), 400, false};
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (font == SystemFont::Caption) {
        const QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        if (!title.family().isEmpty())
            f = title;
    }
    return {f.family(), pixelHeightOf(f), weightOf(f), f.italic()};
}

int screenDpiY()
{
    if (!haveGui() || !QGuiApplication::primaryScreen())
        return 96;
    const int dpi = int(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
    // Keeps the divisor in pixelsToPoints above zero.
    return dpi > 0 ? dpi : 96;
}

ushort fontPointSize(const SystemFontInfo &font)
{
    // Clamped before the cast, which would wrap larger sizes modulo 65536.
    return ushort(std::clamp(pixelsToPoints(font.pixelHeight), 0, 0xffff));
}

int pixelsToPoints(int pixelHeight)
{
    return int(std::lround(double(pixelHeight) * 72.0 / screenDpiY()));
}

} // namespace quorvel::platform
