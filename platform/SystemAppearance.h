// System colours and fonts: the application palette and Qt's system fonts stand in for
// the desktop's colour scheme and its caption and GUI fonts.
#pragma once

#include <QColor>
#include <QString>

namespace quorvel::platform {

// The system colours the settings use, numbered as the stored colour indices.
enum class SystemColor : int {
    ButtonFace = 15,     // QPalette::Button
    ButtonText = 18,     // QPalette::ButtonText
    Shadow = 16,         // QPalette::Dark (button shadow)
    Highlight = 20,      // QPalette::Light
    MenuHighlight = 29,  // QPalette::Highlight
};

// The colour now; without a GUI application, the light scheme Qt starts with. An index
// that is none of the above gives the button face.
QColor systemColor(SystemColor color);

// The platform's own colour encoding, red in the low byte (0x00BBGGRR). In it a negative
// value names a system colour by its index in the low byte, which resolveColorRef turns
// into that colour's current value; other values are returned as they are.
quint32 systemColorRef(SystemColor color);
quint32 resolveColorRef(qint32 colorRef);

// Colours in the settings are ARGB: alpha in the top byte, then red, green, blue
// (0xAARRGGBB). A default taken from a system colour is its current value with alpha 255.
qint32 colorValue(const QColor &color);
QColor colorFromValue(qint32 argb);
qint32 argbFromColorRef(quint32 colorRef);
inline qint32 systemColorValue(SystemColor color) { return argbFromColorRef(systemColorRef(color)); }

// A system font as the settings describe one: the face, the character height in pixels
// (the em size, positive), the weight on the 100..900 scale (400 regular, 700 bold).
struct SystemFontInfo {
    QString family;
    int pixelHeight = 0;
    int weight = 400;
    bool italic = false;
};

enum class SystemFont { Caption, Gui };

// Qt's title font for the caption font (falling back to the GUI font when the platform
// names none), its general font for the GUI font.
SystemFontInfo systemFont(SystemFont font);

// The screen's logical vertical resolution (96 without a screen).
int screenDpiY();

// Points from a pixel height at the screen's resolution, rounded to nearest.
int pixelsToPoints(int pixelHeight);
// A system font's size in points as the settings store it (0..65535).
ushort fontPointSize(const SystemFontInfo &font);

} // namespace quorvel::platform
