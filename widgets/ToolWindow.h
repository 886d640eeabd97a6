// What the calendar and desktop clock windows share: a parent-less window with its own
// taskbar entry that frees itself when closed, stays on top if asked, closes when it loses
// activation if asked, sits in the work area's bottom-right corner or where it was left,
// and keeps that state in window options saved at once.
#pragma once

#include "options/ZintOptions.h"
#include "strings/ActiveParts.h"

#include <QImage>
#include <QMargins>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QAction;
class QMenu;

namespace quorvel::widgets {

// An opaque area painted from an image the owner makes for each paint.
class PaintBox : public QWidget {
    Q_OBJECT
public:
    // Renders for the screen's device pixel ratio; an image of another ratio is scaled.
    using Render = std::function<QImage(qreal ratio)>;
    PaintBox(Render render, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Render m_render;
};

class ToolWindow;

// The one process-wide reference to a window of a kind: it holds the window from its
// showing until it is freed, and forgets it before the process learns that the part has
// gone (which may close every window).
class WindowSlot {
public:
    WindowSlot() = default;
    // A slot that goes first leaves its window unheld, never pointing back at it.
    ~WindowSlot();
    WindowSlot(const WindowSlot &) = delete;
    WindowSlot &operator=(const WindowSlot &) = delete;

    ToolWindow *window() const { return m_window; }
    // Shows the window and holds it until it frees itself.
    void show(std::unique_ptr<ToolWindow> window);
    // Closes the window as the user would (its position is stored) and frees it now.
    void close();

private:
    friend class ToolWindow;
    ToolWindow *m_window = nullptr;
};

// The slot of one kind of window, typed.
template <class Window>
class WindowOf : public WindowSlot {
public:
    Window *window() const { return static_cast<Window *>(WindowSlot::window()); }
    // Unless the window exists: makes it, hands it to setUp, shows it. A setUp that returns
    // a Boolean decides: false frees the window unshown.
    template <class SetUp>
    void open(SetUp setUp)
    {
        if (window())
            return;
        auto made = std::make_unique<Window>();
        if constexpr (std::is_same_v<decltype(setUp(*made)), bool>) {
            if (!setUp(*made))
                return;
        } else {
            setUp(*made);
        }
        show(std::move(made));
    }
    // Hands the window to use when it exists.
    template <class Use>
    void ifOpen(Use use) const
    {
        if (Window *shown = window())
            use(*shown);
    }
};

class ToolWindow : public QWidget {
    Q_OBJECT
public:
    // How far in from the work area's edges the default corner lies.
    static constexpr int kCornerInset = 10;

    ~ToolWindow() override;

    // The top-left corner of the frame for a window of frameSize in workArea's bottom-right
    // corner, kCornerInset in from its edges; the inset left or top edge where it does not fit.
    static QPoint cornerPosition(const QRect &workArea, const QSize &frameSize);
    // The top-left corner of the frame beside a clock at anchor, as a panel's calendar pops
    // up from its clock: above a clock in the lower half of the work area, below one in the
    // upper half, kCornerInset from it, right edges aligned, kept inside workArea.
    static QPoint besidePosition(const QRect &anchor, const QRect &workArea, const QSize &frameSize);
    // Where the clock that opens windows is on screen (the floating clock), when it shows;
    // installed by the program.
    using AnchorSource = std::function<std::optional<QRect>()>;
    static void setAnchorSource(AnchorSource source);

    options::TZintOptions &windowOptions() const { return *m_windowOptions; }

protected:
    // windowOptions holds LastX, LastY, StayOnTop, RememberWindowPosition and
    // CloseWhenNotActive; it is loaded here from its registry key. The window is part of
    // ActiveParts for its life; the destructor lets the process end when it was the last.
    ToolWindow(std::unique_ptr<options::TZintOptions> windowOptions, strings::TActivePart part);

    // Sets the client size when it differs, no larger than the work area holds with the
    // frame (a window whose content is larger lets it scroll). A shown window keeps the
    // edge it is anchored to (bottom-right in the default corner, else top-left), inside its
    // screen's work area.
    void setClientSize(const QSize &size);
    // The remembered position when RememberWindowPosition holds one, else beside the clock
    // (besidePosition) when it shows, else the default corner of the primary screen's work
    // area (kept there once the frame's size is known).
    void placeWindow();
    void applyStayOnTop();

    // A check item bound to a Boolean property of the window options, added before the
    // item before (at the end without one): set from the options now, and on each toggle
    // stored and saved at once, then handed to then.
    QAction *addOptionItem(QMenu *menu, const char *objectName, const char *property, int textId,
                           std::function<void(bool)> then = {}, QAction *before = nullptr);
    // The three items both windows have, with these texts; "Remember Window Position"
    // turned off re-applies the options, so the window goes back to the default corner.
    // Returns the last, "Close When not Active".
    QAction *addWindowItems(QMenu *menu, int stayOnTopId, int rememberPositionId, int closeWhenNotActiveId);
    // Re-applies the window's options (size and position).
    virtual void reapplyOptions() = 0;

    // Saves the window options; a failure is logged, the window goes on.
    void saveWindowOptions();

    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    friend class WindowSlot;
    // Closes the window unless it is active again or a grab or its menu holds the activation.
    void closeIfStillInactive();
    void keepPlacement(const QSize &before);
    bool boolOption(const char *property) const;
    int intOption(const char *property) const;
    QMargins frameMargins() const;

    std::unique_ptr<options::TZintOptions> m_windowOptions;
    strings::TActivePart m_part;
    WindowSlot *m_slot = nullptr;  // the reference that holds this window
    static constexpr int kCloseCheckMs = 150;
    QTimer m_closeCheck;          // after a deactivation: whether to close
    bool m_heldAtLastCheck = false;
    bool m_inCorner = false;     // placed in the default corner, not moved since
    QPoint m_placedAt;           // where it was put
    QMargins m_placedWithFrame;  // the frame margins that placement counted
};

} // namespace quorvel::widgets
