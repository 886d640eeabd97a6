// The floating clock on a Wayland compositor with a layer shell: the taskbar stand-in's
// widgets stay as on X11 (the program finds and hooks the same windows, the hook library
// paints the same clock widget), but are never mapped; what they paint is shown in a layer
// surface in an output corner, and the pointer's buttons on it go back to the clock widget
// as the mouse events that X11 would have given it.
#pragma once

#include "platform/desktop/LayerSurface.h"
#include "platform/store/Registry.h"
#include "tray/ClockWindow.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

namespace quorvel::tray {

using Corner = platform::LayerSurface::Corner;

// The corner the user chose ("TrayHost" value "Corner": "TopLeft", "TopRight",
// "BottomLeft" or "BottomRight"); bottom-right when none or another text is stored.
Corner storedCorner();
platform::RegStatus storeCorner(Corner corner);
// The corner after corner, clockwise.
Corner nextCorner(Corner corner);

class LayerClock : public QObject {
    Q_OBJECT
public:
    // Null, with why in whyNot, when the compositor offers no layer shell.
    static std::unique_ptr<LayerClock> create(TaskbarWindow &taskbar, QString *whyNot);

    // Moves the unmapped taskbar where the surface shows on the primary screen, so that
    // positions read from the widgets (the clock's rectangle for the program) are right.
    void placeHidden();
    const QImage &shown() const { return m_shown; }

private:
    LayerClock(TaskbarWindow &taskbar, std::unique_ptr<platform::LayerSurface> surface);
    void refresh();
    void pressed(platform::LayerSurface::Button button, QPointF pos);
    void released(platform::LayerSurface::Button button, QPointF pos);
    void sendMouse(QEvent::Type type, Qt::MouseButton button, QPointF pos, Qt::MouseButtons held);

    TaskbarWindow &m_taskbar;
    std::unique_ptr<platform::LayerSurface> m_surface;
    QTimer m_tick;
    QImage m_shown;
    QElapsedTimer m_sinceLeftPress;
    QPointF m_leftPressAt;
    bool m_doubleClicked = false;
    bool m_toldLost = false;  // the last left press was the second of a double click
};

} // namespace quorvel::tray
