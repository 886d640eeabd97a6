// Where the taskbar stand-in sits: the place the user gave it (remembered in the store
// across restarts), always inside a screen's work area, else the bottom-right corner of
// the primary screen's work area, clear of any panel that reserves space.
#pragma once

#include "platform/store/Registry.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

namespace quorvel::tray {

// The top-left corner for a window of size: chosen, moved by the least into the work area
// it overlaps most (when it overlaps none, the nearest); without a choice, the
// bottom-right corner of the primary work area. A window larger than a work area keeps
// its top-left corner in it. workAreas empty: chosen, or the origin.
QPoint placeWindow(const std::optional<QPoint> &chosen, QSize size, const QList<QRect> &workAreas, int primary);

// The remembered place, below the settings root in "TrayHost" (values "Left" and "Top").
class StoredPlace {
public:
    // Nothing when none was stored or the store cannot be read (reported by status).
    std::optional<QPoint> load(platform::RegStatus *status = nullptr) const;
    platform::RegStatus save(QPoint topLeft) const;
};

} // namespace quorvel::tray
