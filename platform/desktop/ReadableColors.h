// Colours that stay readable on what they are drawn on: the contrast ratio of WCAG 2 and the
// least change of a colour that reaches a wanted ratio.
#pragma once

#include <QColor>
#include <initializer_list>

namespace quorvel::platform {

// Text and the background it sits on reach this ratio at least (WCAG 2, level AA).
inline constexpr double kReadableContrast = 4.5;

// WCAG 2 relative luminance, 0 (black) to 1 (white); alpha is ignored.
double relativeLuminance(const QColor &color);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double contrastRatio(const QColor &a, const QColor &b);

// a moved towards b by t (0 = a, 1 = b), alpha included, in 8-bit channels.
QColor mixed(const QColor &a, const QColor &b, double t);

// color itself when it reaches minimum against every background; otherwise color moved
// towards white or black (the side that can reach further) by the least step that does, so
// its hue stays. Opaque.
QColor readableOn(const QColor &color, std::initializer_list<QColor> backgrounds, double minimum = kReadableContrast);

} // namespace quorvel::platform
