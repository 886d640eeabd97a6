// Font defaults from a system font, for option classes that describe a font with the four
// published fields TypefaceName, FontSize (points), Bold and Italic.
#pragma once

#include "platform/appearance/Appearance.h"

namespace quorvel::options {

template <class FontOptions>
void assignSystemFont(FontOptions &options, platform::SystemFont font)
{
    const platform::SystemFontInfo info = platform::systemFont(font);
    options.TypefaceName = info.family;
    options.FontSize = platform::fontPointSize(info);
    options.Bold = info.weight == 700;
    options.Italic = info.italic;
}

} // namespace quorvel::options
