#include "platform/appearance/Appearance.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace quorvel::platform {

namespace {

// The values of QPalette(QColor(0xef, 0xef, 0xef)), Qt's light scheme, as colour refs.
class HeadlessAppearance final : public AppearanceProvider {
public:
    quint32 colorRef(SystemColor color) const override
    {
        switch (color) {
        case SystemColor::ButtonFace:
            return 0xefefef;
        case SystemColor::ButtonText:
            return 0x000000;
        case SystemColor::Shadow:
            return 0x777777;
        case SystemColor::Highlight:
            return 0xffffff;
        case SystemColor::MenuHighlight:
            return 0x800000;  // navy: blue in the high byte
        }
        return 0xefefef;
    }
    SystemFontInfo font(SystemFont) const override { return {QStringLiteral("Sans Serif"), 12, 400, false}; }
    int dpiY() const override { return 96; }
};

// The process's provider; set once at start by the desktop layer, read from the GUI thread
// and from drawing in worker threads, hence atomic.
std::atomic<const AppearanceProvider *> g_provider{nullptr};

} // namespace

const AppearanceProvider &headlessAppearance()
{
    static const HeadlessAppearance instance;
    return instance;
}

const AppearanceProvider &appearance()
{
    const AppearanceProvider *p = g_provider.load(std::memory_order_acquire);
    return p ? *p : headlessAppearance();
}

void setAppearanceProvider(const AppearanceProvider *provider) { g_provider.store(provider, std::memory_order_release); }

quint32 systemColorRef(SystemColor color) { return appearance().colorRef(color); }

quint32 resolveColorRef(qint32 colorRef)
{
    return colorRef < 0 ? systemColorRef(SystemColor(colorRef & 0xff)) : quint32(colorRef);
}

qint32 argbFromColorRef(quint32 colorRef)
{
    const quint32 red = colorRef & 0xff, green = colorRef >> 8 & 0xff, blue = colorRef >> 16 & 0xff;
    return qint32(0xff000000u | red << 16 | green << 8 | blue);
}

SystemFontInfo systemFont(SystemFont font) { return appearance().font(font); }

int screenDpiY()
{
    const int dpi = appearance().dpiY();
    return dpi > 0 ? dpi : 96;
}

int pixelsToPoints(int pixelHeight) { return int(std::lround(double(pixelHeight) * 72.0 / screenDpiY())); }

ushort fontPointSize(const SystemFontInfo &font)
{
    return ushort(std::clamp(pixelsToPoints(font.pixelHeight), 0, 0xffff));
}

} // namespace quorvel::platform
