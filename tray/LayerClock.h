// The floating clock on a Wayland compositor with a layer shell: the taskbar stand-in's
// widgets stay as on X11 (the program finds and hooks the same windows, the hook library
// paints the same clock widget), but are never mapped; what they paint is shown in a layer
// surface in an output corner, at its output's scale, each time the widget's picture changes;
// the pointer's buttons on it go back to the clock widget as the mouse events that X11 would
// have given it, and its hover shows the widget's tooltip as a popup of the surface.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LayerClock(TaskbarWindow &taskbar, std::unique_ptr<platform::LayerSurface> surface);
    // Takes the widget's picture and shows it when it changed (or the surface is gone).
    void refresh();
    void entered();
    void left();
    void showToolTip();
    void pressed(platform::LayerSurface::Button button, QPointF pos);
    void released(platform::LayerSurface::Button button, QPointF pos);
    void sendMouse(QEvent::Type type, Qt::MouseButton button, QPointF pos, Qt::MouseButtons held);

    TaskbarWindow &m_taskbar;
    std::unique_ptr<platform::LayerSurface> m_surface;
    QTimer m_refreshLater;  // a run of changes is one picture
    QTimer m_retry;         // while the compositor took the surface away
    QTimer m_toolTipWait;
    QImage m_shown;
    QElapsedTimer m_sinceLeftPress;
    QPointF m_leftPressAt;
    bool m_doubleClicked = false;  // the last left press was the second of a double click
    bool m_toldLost = false;
    bool m_toolTipShown = false;
};

} // namespace quorvel::tray
