// The taskbar stand-in on screen: a small frameless window (the taskbar) holding the
// notification area, which holds the clock window with its plain clock. Each is a native
// X11 window whose WM_CLASS carries its window class, so that window-manager rules and
// tools can tell them apart.
#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace quorvel::tray {

// The window classes, as the program looks for them.
inline constexpr char kTaskbarClass[] = "Shell_TrayWnd";
inline constexpr char kNotifyAreaClass[] = "TrayNotifyWnd";
inline constexpr char kClockClass[] = "TrayClockWClass";

// The clock window: "HH:mm" in the default font, and the long date as its tooltip, until a
// hook library paints it (and sets plainClock false) or keeps its tooltip (plainToolTip).
class TrayClockWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool plainClock READ plainClock WRITE setPlainClock)
    Q_PROPERTY(bool plainToolTip READ plainToolTip WRITE setPlainToolTip)
public:
    explicit TrayClockWidget(QWidget *parent = nullptr);

    // The plain clock's size; also the taskbar's height that a painted clock keeps at least.
    QSize sizeHint() const override;
    QString plainText() const { return m_text; }

    bool plainClock() const { return m_plain; }
    void setPlainClock(bool on);
    bool plainToolTip() const { return m_plainToolTip; }
    void setPlainToolTip(bool on);

Q_SIGNALS:
    // What the widget paints changed: its plain clock's text turned, the plain clock was
    // switched on or off, or the hook library that paints it said so. Sent also while the
    // widget is unmapped, when no paint event comes.
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void tick();

    QTimer m_minute;
    QString m_text;
    bool m_plain = true;
    bool m_plainToolTip = true;
};

// The notification area: the clock window's parent.
class NotifyAreaWidget : public QWidget {
    Q_OBJECT
public:
    explicit NotifyAreaWidget(QWidget *parent = nullptr);
    TrayClockWidget *clock() const { return m_clock; }

protected:
    bool event(QEvent *event) override;

private:
    TrayClockWidget *m_clock;
};

// The taskbar: frameless, above other windows, on every workspace, in no task list or
// pager; as large as the clock window. A drag with the middle button moves it.
class TaskbarWindow : public QWidget {
    Q_OBJECT
public:
    TaskbarWindow();
    NotifyAreaWidget *notifyArea() const { return m_notifyArea; }
    TrayClockWidget *clock() const { return m_notifyArea->clock(); }
    // Lays the children out again and takes their size (WM_SIZE from the program).
    void relayout();

Q_SIGNALS:
    // The user moved the window by a drag or the window manager moved it.
    void moved();
    void resized();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    NotifyAreaWidget *m_notifyArea;
    std::optional<QPoint> m_dragOffset;  // cursor minus window position while dragging
};

} // namespace quorvel::tray
