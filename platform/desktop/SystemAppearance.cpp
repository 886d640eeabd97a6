/*
 * Answers colour, font and resolution queries from the running QGuiApplication, and passes them on
 * to headlessAppearance() while there is none. Each query checks for the application again, so the
 * shared provider can be obtained before the application is created. Colours leave it packed as
 * 0x00BBGGRR, which systemColor() unpacks from the low byte up.
 */
#include "platform/desktop/SystemAppearance.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace quorvel::platform {

namespace {

bool haveGui()
{
    // A plain QCoreApplication fails the cast too, so a console program counts as having no GUI.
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
    return QPalette::Button;
}

// Qt's 1..1000 weights onto the 100..900 scale of the settings.
int weightOf(const QFont &font)
{
    // Adding 50 before the integer division rounds to the nearest hundred: 650 gives 700, 649
    // gives 600. The clamp catches the ends, where 1 would become 0 and 1000 would stay 1000.
    return std::clamp((font.weight() + 50) / 100 * 100, 100, 900);
}

class DesktopAppearance final : public AppearanceProvider {
public:
    quint32 colorRef(SystemColor color) const override
    {
        if (!haveGui())
            return headlessAppearance().colorRef(color);
        const QColor c = QGuiApplication::palette().color(QPalette::Active, roleOf(color)).toRgb();
        return quint32(c.blue()) << 16 | quint32(c.green()) << 8 | quint32(c.red());
    }

    SystemFontInfo font(SystemFont font) const override
    {
        if (!haveGui())
            return headlessAppearance().font(font);
        QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        if (font == SystemFont::Caption) {
            const QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
            if (!title.family().isEmpty())
                f = title;
        }
        return {f.family(), pixelHeightOf(f), weightOf(f), f.italic()};
    }

    int dpiY() const override
    {
        if (!haveGui() || !QGuiApplication::primaryScreen())
            return headlessAppearance().dpiY();
        const int dpi = int(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
        return dpi > 0 ? dpi : 96;
    }

private:
    int pixelHeightOf(const QFont &font) const
    {
        if (font.pixelSize() > 0)
            return font.pixelSize();
        // A font set in pixels has returned above. Points are 1/72 inch, so the fallback of 9
        // points at 96 dpi gives 9 * 96 / 72 = 12 pixels.
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
        return int(std::lround(points * dpiY() / 72.0));
    }
};

} // namespace

const AppearanceProvider &desktopAppearance()
{
    static const DesktopAppearance instance;
    return instance;
}

QColor systemColor(SystemColor color)
{
    const quint32 ref = systemColorRef(color);
    return QColor(int(ref & 0xff), int(ref >> 8 & 0xff), int(ref >> 16 & 0xff));
}

// The layout is 0xAARRGGBB, so opaque colours come out negative: opaque black, 0xFF000000, is
// -16777216.
qint32 colorValue(const QColor &color) { return qint32(color.rgba()); }

QColor colorFromValue(qint32 argb) { return QColor::fromRgba(QRgb(quint32(argb))); }

} // namespace quorvel::platform
