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
    Shadow = 21,         // QPalette::Dark
    Highlight = 20,      // QPalette::Light
    MenuHighlight = 29,  // QPalette::Highlight
};

// The colour now; without a GUI application, the light scheme Qt starts with.
QColor systemColor(SystemColor color);

// Stored colours are 32-bit values with alpha in the top byte and red in the low byte
// (0xAABBGGRR). A system colour stored as a default gets alpha 255.
qint32 colorValue(const QColor &color);
QColor colorFromValue(qint32 value);
inline qint32 systemColorValue(SystemColor color) { return colorValue(systemColor(color)); }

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

} // namespace quorvel::platform
