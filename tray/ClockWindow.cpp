// The taskbar, notification area and clock windows of quorvel-tray.
#include "tray/ClockWindow.h"

#include "platform/desktop/PanelWindowHints.h"
#include "trayclock/hooklib/HostBoundary.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace quorvel::tray {

namespace {

constexpr char kInstanceName[] = "quorvel-tray";
constexpr int kPadding = 4;  // around the plain clock's text, as a taskbar leaves it room

// A native window of its own, so that it carries its class in WM_CLASS. Qt writes the
// process's class when it makes the native window, so ours goes on after that, each time.
void makeNative(QWidget *widget)
{
    widget->setAttribute(Qt::WA_NativeWindow);
    widget->setAttribute(Qt::WA_DontCreateNativeAncestors);
}

void applyWindowClass(QWidget *widget, const char *windowClass)
{
    widget->winId();
    platform::setWindowClass(widget->windowHandle(), kInstanceName, windowClass);
}

// True for the events after which the window class must be written again.
bool nativeWindowMade(const QEvent *event) { return event->type() == QEvent::WinIdChange; }

QHBoxLayout *bareLayout(QWidget *owner)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

TrayClockWidget::TrayClockWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TrayClock"));
    makeNative(this);
    // Its own clock and a hook library's both paint every pixel: nothing below is painted
    // first, each second.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_minute.setSingleShot(true);
    m_minute.setTimerType(Qt::PreciseTimer);
    connect(&m_minute, &QTimer::timeout, this, &TrayClockWidget::tick);
    tick();
    applyWindowClass(this, kClockClass);
}

QSize TrayClockWidget::sizeHint() const
{
    // Wide enough for any "HH:mm", so that the clock does not change width by the minute.
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(QStringLiteral("00:00")) + 2 * fm.averageCharWidth(), fm.height() + 2 * kPadding};
}

void TrayClockWidget::setPlainClock(bool on)
{
    if (on == m_plain)
        return;
    m_plain = on;
    tick();
    update();
    Q_EMIT pictureChanged();
}

void TrayClockWidget::setPlainToolTip(bool on)
{
    m_plainToolTip = on;
    if (on)
        tick();
}

void TrayClockWidget::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    if (const QString text = now.toString(QStringLiteral("HH:mm")); m_plain && text != m_text) {
        m_text = text;
        update();
        Q_EMIT pictureChanged();
    }
    // What the clock shows is its name for a screen reader; Qt tells assistive technology
    // when it changes. A painted clock names itself.
    if (m_plain && accessibleName() != m_text)
        setAccessibleName(m_text);
    if (m_plainToolTip)
        setToolTip(QLocale().toString(now.date(), QLocale::LongFormat));
    if (m_plain || m_plainToolTip)
        m_minute.start(int(trayclock::hooklib::msecsToNextBoundary(now.toMSecsSinceEpoch(), 60000)));
    else
        m_minute.stop();
}

void TrayClockWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setPen(palette().buttonText().color());
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

bool TrayClockWidget::event(QEvent *event)
{
    if (nativeWindowMade(event))
        applyWindowClass(this, kClockClass);
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == trayclock::hooklib::kPictureTurnProperty)
        Q_EMIT pictureChanged();
    return QWidget::event(event);
}

NotifyAreaWidget::NotifyAreaWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TrayNotify"));
    makeNative(this);
    m_clock = new TrayClockWidget(this);
    bareLayout(this)->addWidget(m_clock);
    applyWindowClass(this, kNotifyAreaClass);
}

bool NotifyAreaWidget::event(QEvent *event)
{
    if (nativeWindowMade(event))
        applyWindowClass(this, kNotifyAreaClass);
    return QWidget::event(event);
}

TaskbarWindow::TaskbarWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("Taskbar"));
    // A screen reader names the window before the clock in it: the program's name.
    setAccessibleName(QStringLiteral("Quorvel"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The window never takes focus, and Qt shows tooltips only over an active window
    // otherwise: a panel clock's tooltip shows on hover.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    m_notifyArea = new NotifyAreaWidget(this);
    QHBoxLayout *layout = bareLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // the window is as large as the clock
    layout->addWidget(m_notifyArea);
    applyWindowClass(this, kTaskbarClass);
    platform::setPanelWindowHints(windowHandle());
}

void TaskbarWindow::relayout()
{
    layout()->invalidate();
    layout()->activate();
}

bool TaskbarWindow::event(QEvent *event)
{
    if (nativeWindowMade(event)) {
        applyWindowClass(this, kTaskbarClass);
        platform::setPanelWindowHints(windowHandle());
    }
    return QWidget::event(event);
}

void TaskbarWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::MiddleButton)
        return QWidget::mousePressEvent(event);
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void TaskbarWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragOffset || !(event->buttons() & Qt::MiddleButton))
        return QWidget::mouseMoveEvent(event);
    move(event->globalPosition().toPoint() - *m_dragOffset);
}

void TaskbarWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::MiddleButton || !m_dragOffset)
        return QWidget::mouseReleaseEvent(event);
    move(event->globalPosition().toPoint() - *m_dragOffset);
    m_dragOffset.reset();
}

void TaskbarWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    Q_EMIT moved();
}

void TaskbarWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_EMIT resized();
}

} // namespace quorvel::tray
