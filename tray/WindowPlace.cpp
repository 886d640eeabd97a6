// Placing the taskbar stand-in on the screens, and remembering where the user put it.
#include "tray/WindowPlace.h"

#include "options/SettingsKeys.h"

namespace quorvel::tray {

namespace {

using platform::RegValue;

const QString kPlaceKey = options::SettingsKey(QStringLiteral("TrayHost"));
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kOverPanel = QStringLiteral("OverPanel");

// The shared area in pixels, computed in 64 bits because the product of two int sides can exceed
// an int.
qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect i = a.intersected(b);
    return i.isEmpty() ? 0 : qint64(i.width()) * i.height();
}

// How far a point is from a rectangle (0 inside), squared.
qint64 distance2(QPoint p, const QRect &r)
{
    // QRect's right() and bottom() are the last pixels inside, so a point on them still has
    // distance 0.
    const qint64 dx = p.x() < r.left() ? r.left() - p.x() : p.x() > r.right() ? p.x() - r.right() : 0;
    const qint64 dy = p.y() < r.top() ? r.top() - p.y() : p.y() > r.bottom() ? p.y() - r.bottom() : 0;
    return dx * dx + dy * dy;
}

// Moves lo..lo+extent into first..first+span; a longer run keeps its start at first.
int clampRun(int lo, int extent, int first, int span)
{
    // The order matters: max comes last, so a run longer than the span falls back to first. With
    // first 0 and span 1920, a run of 200 at 1900 moves to 1720, while one of 2000 gets min(lo,
    // -80) and then 0.
    return std::max(first, std::min(lo, first + span - extent));
}

} // namespace

QPoint placeWindow(const std::optional<QPoint> &chosen, QSize size, const QList<QRect> &workAreas, int primary,
                   const QList<QRect> &screens)
{
    if (workAreas.isEmpty())
        return chosen.value_or(QPoint());
    // An index outside the list is brought to its nearest end, so at() stays within bounds.
    const QRect &primaryArea = workAreas.at(std::clamp(primary, 0, int(workAreas.size()) - 1));
    // right() is left + width - 1, hence the + 1: on an area 1920 wide from 0, a window 200 wide
    // starts at 1720.
    if (!chosen)
        return {clampRun(primaryArea.right() + 1 - size.width(), size.width(), primaryArea.left(), primaryArea.width()),
                clampRun(primaryArea.bottom() + 1 - size.height(), size.height(), primaryArea.top(),
                         primaryArea.height())};
    // Screens count only when there is one for each work area, since primary indexes both lists;
    // the default empty list selects the work areas.
    const QList<QRect> &kept = screens.size() == workAreas.size() ? screens : workAreas;
    const QRect wanted(*chosen, size);
    // The search starts from the primary and replaces it only for a strictly larger overlap, so a
    // tie leaves the window there.
    const QRect *best = &kept.at(std::clamp(primary, 0, int(kept.size()) - 1));
    qint64 bestOverlap = overlap(wanted, *best);
    for (const QRect &area : kept) {
        if (const qint64 o = overlap(wanted, area); o > bestOverlap) {
            best = &area;
            bestOverlap = o;
        }
    }
    // The window touches no area, so the one nearest its centre is taken; the primary again wins a
    // tie.
    if (bestOverlap == 0) {
        for (const QRect &area : kept)
            if (distance2(wanted.center(), area) < distance2(wanted.center(), *best))
                best = &area;
    }
    return {clampRun(chosen->x(), size.width(), best->left(), best->width()),
            clampRun(chosen->y(), size.height(), best->top(), best->height())};
}

// Reading does not create the key. Without a store, status keeps what the caller put in it.
std::optional<QPoint> StoredPlace::load(platform::RegStatus *status) const
{
    platform::Registry *store = platform::Registry::currentIfExists();
    if (!store)
        return std::nullopt;
    const auto key = store->openKey(platform::HKEY_CURRENT_USER, kPlaceKey, platform::KEY_READ, status);
    if (!key)
        return std::nullopt;
    const auto left = key->value(kLeft, status);
    const auto top = key->value(kTop, status);
    // Half a place is none: both values must be there and be DWORDs.
    if (!left || !top || !left->dwordValue() || !top->dwordValue())
        return std::nullopt;
    // Stored as the bits of a signed number: screens left of or above the primary one
    // have negative coordinates.
    return QPoint(qint32(*left->dwordValue()), qint32(*top->dwordValue()));
}

// A missing store, key or value, or one of another type, reads as false.
bool StoredPlace::overPanel() const
{
    platform::Registry *store = platform::Registry::currentIfExists();
    const auto key = store ? store->openKey(platform::HKEY_CURRENT_USER, kPlaceKey, platform::KEY_READ) : std::nullopt;
    const auto value = key ? key->value(kOverPanel) : std::nullopt;
    return value && value->dwordValue().value_or(0) != 0;
}

// Coordinates go in as their 32-bit patterns: -1 is stored as 4294967295, and load's cast to
// qint32 gives -1 back. The first write that fails ends the sequence and its status is returned;
// values written before it stay.
platform::RegStatus StoredPlace::save(QPoint topLeft, bool overPanel) const
{
    platform::RegStatus st;
    const auto key = platform::Registry::current().createKey(platform::HKEY_CURRENT_USER, kPlaceKey,
                                                             platform::KEY_ALL_ACCESS, &st);
    if (!key)
        return st;
    st = key->setValue(RegValue::dword(kLeft, quint32(topLeft.x())));
    if (st.ok())
        st = key->setValue(RegValue::dword(kTop, quint32(topLeft.y())));
    return st.ok() ? key->setValue(RegValue::dword(kOverPanel, overPanel ? 1 : 0)) : st;
}

} // namespace quorvel::tray
