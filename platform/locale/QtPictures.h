// Qt's locale date and time formats turned into Windows pictures: the zone, milliseconds and
// letters the picture language has no field for are dropped with the brackets and spacing
// that framed them, and a day period becomes the AM/PM field.
#pragma once

#include <QLocale>
#include <QString>

namespace quorvel::platform {

enum class PictureSeconds { Keep, Drop };

// One of the locale's formats (QLocale::dateFormat or timeFormat) as a Windows picture.
// The day period ("AP", "a", CLDR's "B") is "tt" where it goes with a 12-hour "h" and the
// locale has AM/PM texts; beside a 24-hour hour it says nothing more and is dropped.
QString windowsPictureFromQt(QStringView qtFormat, const QLocale &locale, PictureSeconds seconds = PictureSeconds::Keep);

} // namespace quorvel::platform
