// The "Add Format Element" menu of the layout and text element pages: time, date and
// resource elements, a few literals and sample formats, each appended to a format string.
#pragma once

#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace quorvel::preferences {

// Characters that run together into one element word ("hh" then "mm" would read "hhmm").
bool isFormatElementChar(QChar c);

// format with inserted appended; the invisible separator "~" goes between them when the
// format's last and the insertion's first character are both element characters.
QString appendFormatElement(const QString &format, const QString &inserted);

// Fills menu with the element items (object names for the "FormatElements" resource); choosing
// one calls insert with its text.
void fillFormatElementMenu(QMenu &menu, const std::function<void(const QString &inserted)> &insert);

} // namespace quorvel::preferences
