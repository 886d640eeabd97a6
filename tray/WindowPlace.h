// Where the taskbar stand-in sits: the place the user gave it (remembered in the store
// across restarts), always on a screen, over a panel too when dropped there (the user may
// then hide the panel's own clock), else the bottom-right corner of the primary screen's
// work area, clear of any panel that reserves space.
#pragma once

#include "platform/store/Registry.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

namespace quorvel::tray {

// The top-left corner for a window of size: chosen, moved by the least into the screen
// (screens, in the order of workAreas; empty: the work areas themselves) it overlaps most
// (when it overlaps none, the nearest); without a choice, the bottom-right corner of the
// primary work area. A window larger than a screen keeps its top-left corner in it.
// workAreas empty: chosen, or the origin.
QPoint placeWindow(const std::optional<QPoint> &chosen, QSize size, const QList<QRect> &workAreas, int primary,
                   const QList<QRect> &screens = {});

// The remembered place, below the settings root in "TrayHost" (values "Left" and "Top").
class StoredPlace {
public:
    // Nothing when none was stored or the store cannot be read (reported by status).
    std::optional<QPoint> load(platform::RegStatus *status = nullptr) const;
    // Whether the user dropped it over a panel (outside every work area), value "OverPanel":
    // then it stays there, on the screen, rather than in the work area.
    bool overPanel() const;
    platform::RegStatus save(QPoint topLeft, bool overPanel = false) const;
};

} // namespace quorvel::tray
