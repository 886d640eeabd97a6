// A small surface in a corner of a Wayland output, above windows (the layer shell's top
// layer), for the floating clock: a libwayland-client connection of its own, since Qt 6.4
// offers no way to give one of its windows that role. It shows a picture that its owner
// paints, in shared-memory buffers, at the scale of its output, reports the pointer on it,
// and shows a tooltip as a popup of its own.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <memory>

namespace quorvel::platform {

// Whether the Wayland compositor of $WAYLAND_DISPLAY offers the layer shell: empty when it
// does, else why not (no Wayland session, no connection, no layer shell). One round trip.
QString layerShellUnavailableReason();

// What shows the clock where the floating clock cannot: nothing to say outside Wayland or
// with a layer shell; GNOME's top bar through our extension; else the desktop's panel or the
// tray icon. why: the reason there is no layer shell.
enum class ClockInstead { FloatingClockShows, GnomeExtension, PanelOrTray };
ClockInstead whatShowsTheClockInstead(QString *why = nullptr);

class LayerSurface : public QObject {
    Q_OBJECT
public:
    struct State;  // the connection and its objects; opaque outside the source
    enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };
    enum class Button { Left, Middle, Right, Other };

    // Connects to the compositor. Null, with why in whyNot, when there is no Wayland session
    // or its compositor offers no layer shell.
    static std::unique_ptr<LayerSurface> connect(const QString &nameSpace, QString *whyNot);
    ~LayerSurface() override;

    // Where the surface sits; takes effect with the next picture (or at once while shown).
    void setCorner(Corner corner);
    Corner corner() const;
    // Shows picture or updates it: its devicePixelRatio is the buffer scale (a whole
    // number), its size divided by that the surface's.
    void show(const QImage &picture);
    // Takes the surface off screen; show() brings it back.
    void hide();
    bool isShown() const;
    // False once the connection broke: nothing shows any more.
    bool isConnected() const;

    // The buffers in use (two while the compositor holds one and the next is painted).
    int bufferCount() const;
    // The pictures committed to the surface so far.
    int commits() const;
    // The buffer scale that the outputs the surface is on ask for (before it is on one,
    // the largest of all outputs'), at least 1.
    int scale() const;

    // Shows picture (scaled as for show()) as a popup beside the surface, towards the
    // output's middle, kept on the output by the compositor; or updates it. Nothing while
    // the surface does not show.
    void showPopup(const QImage &picture);
    void hidePopup();
    bool isPopupShown() const;

Q_SIGNALS:
    // A button went down or up at pos, in surface coordinates.
    void pressed(quorvel::platform::LayerSurface::Button button, QPointF pos);
    void released(quorvel::platform::LayerSurface::Button button, QPointF pos);
    // The pointer came onto the surface at pos, or left it.
    void entered(QPointF pos);
    void left();
    // The compositor took the surface away or the connection broke: it shows no more.
    void lost(const QString &why);
    // scale() changed: pictures of the new scale look sharp.
    void scaleChanged(int scale);

private:
    explicit LayerSurface(std::unique_ptr<State> state);
    void readEvents();
    void dispatchQueued();
    void flushOrLose();

    std::unique_ptr<State> d;
};

} // namespace quorvel::platform
