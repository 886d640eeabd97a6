// The program's popup menu as quorvel-tray's tray icon carries it: the program writes its
// items into "menu" in the runtime folder before it hooks the clock, and the hook library
// builds the tray icon's menu from them; a chosen item goes back as UM_MENUCHOSEN with its
// ordinal, so that the program runs exactly what its own menu runs.
#pragma once

#include "platform/Status.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace quorvel::trayclock {

struct MenuEntry {
    enum class Kind { Item, Separator, Submenu };
    Kind kind = Kind::Item;
    int depth = 0;  // 0: in the menu itself, 1: in the submenu opened by the last Submenu above
    QString caption;

    bool operator==(const MenuEntry &) const = default;
};

// One line per entry: "I", "S" or "M", the depth and the caption, separated by tabs (tabs
// and line breaks in a caption become spaces).
QByteArray encodeMenu(const QList<MenuEntry> &entries);
// Nothing for a text that is not a whole menu (an unknown kind, a depth that opens no
// submenu, a missing field).
std::optional<QList<MenuEntry>> decodeMenu(const QByteArray &text);

// <runtime folder>/menu, written whole or not at all.
platform::Status<> writeMenuFile(const QList<MenuEntry> &entries);
// Nothing when the file is missing, unreadable or not a menu.
std::optional<QList<MenuEntry>> readMenuFile();

} // namespace quorvel::trayclock
