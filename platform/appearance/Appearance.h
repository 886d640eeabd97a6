// System colours, fonts and the screen's resolution as the settings use them, without Qt
// Gui: the desktop layer installs a provider backed by the GUI application's palette and
// fonts (platform/desktop/SystemAppearance.h); without one, a process gets the light
// scheme and the font that Qt starts with, so option defaults work headless.
#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvel::platform {

// The system colours the settings use, numbered as the stored colour indices.
enum class SystemColor : int {
    ButtonFace = 15,     // QPalette::Button
    ButtonText = 18,     // QPalette::ButtonText
    Shadow = 16,         // QPalette::Dark (button shadow)
    Highlight = 20,      // QPalette::Light
    MenuHighlight = 29,  // QPalette::Highlight
};

// A system font as the settings describe one: the face, the character height in pixels
// (the em size, positive), the weight on the 100..900 scale (400 regular, 700 bold).
struct SystemFontInfo {
    QString family;
    int pixelHeight = 0;
    int weight = 400;
    bool italic = false;
};

enum class SystemFont { Caption, Gui };

class AppearanceProvider {
public:
    virtual ~AppearanceProvider() = default;
    // The colour now, in the platform's encoding (0x00BBGGRR, red in the low byte). An
    // index that is none of SystemColor's members gives the button face.
    virtual quint32 colorRef(SystemColor color) const = 0;
    virtual SystemFontInfo font(SystemFont font) const = 0;
    // The screen's logical vertical resolution.
    virtual int dpiY() const = 0;
};

// The provider in force: the installed one, else the headless one.
const AppearanceProvider &appearance();
// Installs a provider for the whole process (not owned; it must outlive its use), or,
// with nullptr, goes back to the headless one. Call from the GUI thread before any option
// object is created.
void setAppearanceProvider(const AppearanceProvider *provider);

// The provider without a desktop: Qt's own light scheme, "Sans Serif" 9 pt at 96 dpi.
const AppearanceProvider &headlessAppearance();

quint32 systemColorRef(SystemColor color);
// A negative value names a system colour by its index in the low byte, which turns into
// that colour's current value; other values are returned as they are.
quint32 resolveColorRef(qint32 colorRef);

// Colours in the settings are ARGB: alpha in the top byte, then red, green, blue
// (0xAARRGGBB). A default taken from a system colour is its current value with alpha 255.
qint32 argbFromColorRef(quint32 colorRef);
inline qint32 systemColorValue(SystemColor color) { return argbFromColorRef(systemColorRef(color)); }

// Qt's title font for the caption font (falling back to the GUI font when the platform
// names none), its general font for the GUI font.
SystemFontInfo systemFont(SystemFont font);

int screenDpiY();
// Points from a pixel height at the screen's resolution, rounded to nearest.
int pixelsToPoints(int pixelHeight);
// A system font's size in points as the settings store it (0..65535).
ushort fontPointSize(const SystemFontInfo &font);

} // namespace quorvel::platform
