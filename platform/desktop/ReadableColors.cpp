#include "platform/desktop/ReadableColors.h"

#include <algorithm>
#include <cmath>

namespace quorvel::platform {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double worstContrast(const QColor &color, std::initializer_list<QColor> backgrounds)
{
    double worst = 21.0;
    for (const QColor &b : backgrounds)
        worst = std::min(worst, contrastRatio(color, b));
    return worst;
}

} // namespace

double relativeLuminance(const QColor &color)
{
    const QColor c = color.toRgb();
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor mixed(const QColor &a, const QColor &b, double t)
{
    // In 8-bit channels, as the settings store colours, so that a ratio checked here holds there.
    const QColor x = a.toRgb(), y = b.toRgb();
    const auto lerp = [t](int p, int q) { return int(std::lround(p + (q - p) * t)); };
    return QColor(lerp(x.red(), y.red()), lerp(x.green(), y.green()), lerp(x.blue(), y.blue()), lerp(x.alpha(), y.alpha()));
}

QColor readableOn(const QColor &color, std::initializer_list<QColor> backgrounds, double minimum)
{
    QColor start = color.toRgb();
    start.setAlpha(255);
    if (worstContrast(start, backgrounds) >= minimum)
        return start;
    const QColor white(Qt::white), black(Qt::black);
    const QColor target = worstContrast(white, backgrounds) >= worstContrast(black, backgrounds) ? white : black;
    // Luminance only grows (or falls) on the way, so the colours that reach the ratio are one
    // stretch ending at the far end: halve the step to its start.
    double low = 0.0, high = 1.0;
    for (int i = 0; i < 20; ++i) {
        const double t = (low + high) / 2;
        (worstContrast(mixed(start, target, t), backgrounds) >= minimum ? high : low) = t;
    }
    QColor result = mixed(start, target, high);
    // Rounding to 8-bit channels may land just short: small steps on towards the end.
    for (double t = high; worstContrast(result, backgrounds) < minimum && t < 1.0;)
        result = mixed(start, target, t = std::min(1.0, t + 0.002));
    return result;
}

} // namespace quorvel::platform
