/*
 * Supplies the reset values of the clock option classes and turns a border's settings into pixel
 * margins. The SetDefaults methods handle their own level only, because the framework has already
 * reset any nested objects when it calls them. ApplyBorder adds to counters that the caller has
 * initialised, so several borders can be summed by calling it once for each.
 */
#include "options/TrayClockOptions.h"

#include "options/SystemFontDefaults.h"
#include "platform/appearance/Appearance.h"

#include <algorithm>
#include <limits>

namespace quorvel::options {

using platform::SystemColor;
using platform::systemColorValue;

void TFontOptions::SetDefaults()
{
    // The caption font, taken with its weight forced to regular: never bold.
    assignSystemFont(*this, platform::SystemFont::Caption);
    // These assignments follow assignSystemFont so that they win over whatever it filled in.
    Bold = false;
    Alignment = taCenter;
    TextColor = systemColorValue(SystemColor::ButtonText);
}

void TTrayClockTextOptions::SetDefaults()
{
    CustomizeFont = false;
    CustomizeTextColor = false;
}

void TTrayClockBackgroundOptions::SetDefaults()
{
    BackgroundStyle = bgsNone;
    SolidColor = systemColorValue(SystemColor::ButtonFace);
    GradientDirection = gdHorizontal;
    // Both ends of the gradient start as the same colour, so the gradient has no visible change of
    // shade until one is edited.
    GradientColor1 = systemColorValue(SystemColor::ButtonFace);
    GradientColor2 = systemColorValue(SystemColor::ButtonFace);
    PictureFilename.clear();
    PicturePosition = ppTile;
    UseSolidColorFill = false;
}

void TTrayClockBorderOptions::SetDefaults()
{
    BorderStyle = bsNone;
    GeneralVal = VerticalVal = HorizontalVal = 0;
    TopVal = BottomVal = LeftVal = RightVal = 0;
}

namespace {
void addSaturated(int &counter, int value)
{
    // Adds in 64 bits because signed int overflow is undefined: 2147483647 plus 5 gives
    // 2147483652, which the clamp brings back to 2147483647.
    const qint64 sum = qint64(counter) + value;
    counter = int(std::clamp<qint64>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

bool ApplyBorder(const TTrayClockBorderOptions *border, int &top, int &bottom, int &left, int &right)
{
    if (!border)
        return false;
    switch (border->BorderStyle) {
    case TTrayClockBorderOptions::bsNone:
        break;
    case TTrayClockBorderOptions::bsEqual:
        // The list holds addresses, so the loop changes the caller's counters and not copies.
        for (int *side : {&top, &bottom, &left, &right})
            addSaturated(*side, border->GeneralVal);
        break;
    // With VerticalVal 2 and HorizontalVal 5, counters of 1, 1, 0, 0 become 3, 3, 5, 5.
    case TTrayClockBorderOptions::bsVerticalAndHorizontalDefined:
        addSaturated(top, border->VerticalVal);
        addSaturated(bottom, border->VerticalVal);
        addSaturated(left, border->HorizontalVal);
        addSaturated(right, border->HorizontalVal);
        break;
    case TTrayClockBorderOptions::bsFullyDefined:
        addSaturated(top, border->TopVal);
        addSaturated(bottom, border->BottomVal);
        addSaturated(left, border->LeftVal);
        addSaturated(right, border->RightVal);
        break;
    }
    return true;
}

void TClockLayoutOptions::SetDefaults()
{
    Visible = true;
    EnableTimeZone = false;
    TimeZoneName.clear();
    FormatString = QStringLiteral("%longtime");
}

void TTrayClockLayoutOptions::SetDefaults()
{
    ClocksMode = cmSingleClock;
    CustomizeLayout = true;
}

void TTrayClockDefaultOptions::SetDefaults()
{
    TrayClockThemed = false;
    ThemedImageFullFilename.clear();
}

void TWindowPositionOptions::SetDefaults()
{
    Left = Top = Right = Bottom = 0;
}

} // namespace quorvel::options
