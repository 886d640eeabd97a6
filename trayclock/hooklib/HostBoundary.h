// What the taskbar stand-in (quorvel-tray) and the hook library loaded into it agree on:
// how the library finds the widget of a window handle, and how it switches the stand-in's
// own clock off and on. Header only: the two never link each other.
#pragma once

#include <QtGlobal>

namespace quorvel::trayclock::hooklib {

// A dynamic property (quint32) on the widget that shows a window of the stand-in: that
// window's handle, as messages to it name it.
inline constexpr char kWindowHandleProperty[] = "quorvelWindowHandle";

// A property (bool) of the clock widget: true while it paints its own plain clock; the
// library sets it false while it paints the clock, true when it gives the clock back.
inline constexpr char kPlainClockProperty[] = "plainClock";
// A property (bool) of the clock widget: true while it keeps its own tooltip; false while
// the library sets the tooltip.
inline constexpr char kPlainToolTipProperty[] = "plainToolTip";
// A dynamic property (quint64) of the clock widget that the library counts up whenever what
// it paints changed (a shown text turned, the layout or the size changed). Its change event
// tells a host whose clock is never mapped, so never repainted, when to take the picture.
inline constexpr char kPictureTurnProperty[] = "quorvelPictureTurn";

// A dynamic property (QObject *) on the clock widget: the library's object that works on it,
// which carries the hook's handle (quint32) in kHookHandleProperty. When the host removes a
// hook that did not say goodbye (its program ended), it deletes that object while the
// library's code is still mapped.
inline constexpr char kHookObjectProperty[] = "quorvelHookObject";
inline constexpr char kHookHandleProperty[] = "quorvelHook";

// A dynamic property (QObject *, a QMenu) on the clock widget: the stand-in's tray menu, which
// the library fills with the program's items and empties when it goes. The tray icon carries
// it while it has items; the menu itself stays the stand-in's, so nothing it shows is freed.
inline constexpr char kTrayMenuProperty[] = "quorvelTrayMenu";

// Milliseconds from nowMs (since the epoch) to the next whole multiple of periodMs, at
// least 1, so that a clock ticks as its shown text turns.
constexpr qint64 msecsToNextBoundary(qint64 nowMs, qint64 periodMs)
{
    const qint64 into = ((nowMs % periodMs) + periodMs) % periodMs;
    return periodMs - into;
}

} // namespace quorvel::trayclock::hooklib
