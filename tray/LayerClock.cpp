// The clock widget's pictures in a layer surface, the surface's clicks as the clock widget's
// mouse events, and its tooltip on hover.
#include "tray/LayerClock.h"

#include "options/SettingsKeys.h"
#include "tray/LogCategory.h"
#include "tray/ToolTipPicture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>
#include <array>

namespace quorvel::tray {

namespace {

using Button = platform::LayerSurface::Button;

// While the compositor took the surface away (its output went), a new one is asked for.
constexpr int kRetryMs = 1000;

// storedCorner() and storeCorner() both go by this key and the value name below. If either
// changes, a corner kept earlier is no longer found and the clock starts at the bottom right.
const QString kPlaceKey = options::SettingsKey(QStringLiteral("TrayHost"));
const QString kCornerValue = QStringLiteral("Corner");

// One row ties a corner to the text kept for it. The table serves reading, writing and stepping,
// so its order is also the order in which middle clicks move the clock.
struct CornerName {
    Corner corner;
    const char *name;
};
// Clockwise.
constexpr std::array kCorners = {CornerName{Corner::TopLeft, "TopLeft"}, CornerName{Corner::TopRight, "TopRight"},
                                 CornerName{Corner::BottomRight, "BottomRight"},
                                 CornerName{Corner::BottomLeft, "BottomLeft"}};

// Other becomes NoButton, which pressed() and released() take as the sign to send nothing.
Qt::MouseButton qtButton(Button button)
{
    switch (button) {
    case Button::Left: return Qt::LeftButton;
    case Button::Middle: return Qt::MiddleButton;
    case Button::Right: return Qt::RightButton;
    case Button::Other: break;
    }
    return Qt::NoButton;
}

} // namespace

// Each step hands on an empty result when the one before found nothing, so a lacking store, key or
// value, a value that is no string, and an unknown name all end at BottomRight. Case does not
// matter: "topleft" gives TopLeft.
Corner storedCorner()
{
    platform::Registry *store = platform::Registry::currentIfExists();
    const auto key = store ? store->openKey(platform::HKEY_CURRENT_USER, kPlaceKey, platform::KEY_READ) : std::nullopt;
    const auto value = key ? key->value(kCornerValue) : std::nullopt;
    if (value && value->isString())
        for (const CornerName &c : kCorners)
            if (value->text().compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                return c.corner;
    return Corner::BottomRight;
}

// Returns the status of the step that decided: createKey's when no key came back, otherwise that
// of the write.
platform::RegStatus storeCorner(Corner corner)
{
    platform::RegStatus st;
    const auto key = platform::Registry::current().createKey(platform::HKEY_CURRENT_USER, kPlaceKey,
                                                             platform::KEY_ALL_ACCESS, &st);
    if (!key)
        return st;
    for (const CornerName &c : kCorners)
        if (c.corner == corner)
            return key->setValue(platform::RegValue::string(kCornerValue, QLatin1String(c.name)));
    return st;
}

// The remainder closes the circle: BottomLeft is at index 3, and (3 + 1) % 4 is 0, TopLeft.
Corner nextCorner(Corner corner)
{
    for (size_t i = 0; i < kCorners.size(); ++i)
        if (kCorners[i].corner == corner)
            return kCorners[(i + 1) % kCorners.size()].corner;
    return Corner::BottomRight;
}

// Null when no surface could be connected; the caller's whyNot goes to connect() for the reason.
std::unique_ptr<LayerClock> LayerClock::create(TaskbarWindow &taskbar, QString *whyNot)
{
    std::unique_ptr<platform::LayerSurface> surface = platform::LayerSurface::connect(QStringLiteral("quorvel-clock"), whyNot);
    if (!surface)
        return nullptr;
    return std::unique_ptr<LayerClock>(new LayerClock(taskbar, std::move(surface)));
}

// The taskbar is held by reference and used from timers and signals, so it must outlive this
// object. The first refresh() comes last, when the corner is set and the connections are made.
LayerClock::LayerClock(TaskbarWindow &taskbar, std::unique_ptr<platform::LayerSurface> surface)
    : m_taskbar(taskbar), m_surface(std::move(surface))
{
    m_surface->setCorner(storedCorner());
    connect(m_surface.get(), &platform::LayerSurface::pressed, this, &LayerClock::pressed);
    connect(m_surface.get(), &platform::LayerSurface::released, this, &LayerClock::released);
    connect(m_surface.get(), &platform::LayerSurface::entered, this, &LayerClock::entered);
    connect(m_surface.get(), &platform::LayerSurface::left, this, &LayerClock::left);
    // An output that goes takes the surface with it; a new one is asked for until it shows
    // (a broken connection shows nothing more), and the loss is told once until then.
    connect(m_surface.get(), &platform::LayerSurface::lost, this, [this](const QString &why) {
        // exchange() returns the earlier value, so repeated losses stay quiet until refresh()
        // finds the surface shown and clears the flag.
        if (!std::exchange(m_toldLost, true))
            qCWarning(lcTray).noquote() << "the floating clock is gone:" << why;
        m_toolTipShown = false;
        if (m_surface->isConnected())
            m_retry.start();
    });
    connect(m_surface.get(), &platform::LayerSurface::scaleChanged, this, [this] { m_refreshLater.start(); });
    // Like the clock on X11, the picture is taken again only when it changed: the hook
    // library paints once per shown text, not once per second.
    m_refreshLater.setSingleShot(true);
    // With no delay and a single shot, several changes in one turn of the event loop end in one
    // refresh. setPlainClock(true), for one, can emit pictureChanged twice, from tick() and by
    // itself.
    m_refreshLater.setInterval(0);
    connect(&m_refreshLater, &QTimer::timeout, this, &LayerClock::refresh);
    connect(m_taskbar.clock(), &TrayClockWidget::pictureChanged, &m_refreshLater, qOverload<>(&QTimer::start));
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &LayerClock::refresh);
    m_toolTipWait.setSingleShot(true);
    connect(&m_toolTipWait, &QTimer::timeout, this, &LayerClock::showToolTip);
    m_taskbar.clock()->installEventFilter(this);
    refresh();
}

// Moves the unmapped taskbar to the surface's corner of the primary screen, because the events
// sent to the clock take their global positions from mapToGlobal().
void LayerClock::placeHidden()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = m_taskbar.size();
    const Corner c = m_surface->corner();
    const bool left = c == Corner::TopLeft || c == Corner::BottomLeft;
    const bool top = c == Corner::TopLeft || c == Corner::TopRight;
    // QRect's right() and bottom() are the last pixel inside, hence the + 1: on a screen 1920 wide
    // from 0, a window 100 wide goes to 1919 + 1 - 100 = 1820.
    const QPoint at(left ? area.left() : area.right() + 1 - size.width(), top ? area.top() : area.bottom() + 1 - size.height());
    if (m_taskbar.pos() != at)
        m_taskbar.move(at);
}

// The order matters: the layout settles the sizes, placeHidden() places the window by its size,
// and only then is the clock painted.
void LayerClock::refresh()
{
    if (!m_surface->isConnected())
        return m_retry.stop();
    // The unmapped taskbar's layout does not follow its children by itself.
    m_taskbar.relayout();
    placeHidden();
    TrayClockWidget *clock = m_taskbar.clock();
    const int scale = m_surface->scale();
    // At least one pixel each way, as an empty size would make a null image. A clock of 40 x 20 at
    // scale 2 takes 80 x 40 pixels, and the ratio set next lets it paint in its own units.
    QImage picture(clock->size().expandedTo(QSize(1, 1)) * scale, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    // A new QImage holds arbitrary memory, which would show wherever the clock paints nothing and
    // upset the comparison with m_shown.
    picture.fill(Qt::transparent);
    clock->render(&picture);
    qCDebug(lcTray) << "took the clock's picture at scale" << scale;
    // Asked before show() below, so after a loss the retries go on until a later refresh finds the
    // surface up.
    if (m_surface->isShown()) {
        m_toldLost = false;
        m_retry.stop();
    }
    // The ratio is compared too, since 40 x 20 at scale 2 and 80 x 40 at scale 1 have equally many
    // pixels. A surface not shown gets even an unchanged picture, which is what makes a retry
    // work.
    if (picture != m_shown || picture.devicePixelRatio() != m_shown.devicePixelRatio() || !m_surface->isShown()) {
        m_shown = picture;
        m_surface->show(m_shown);
    }
}

// Follows a text that changes under a visible tooltip; without one, the next hover reads the new
// text anyway.
bool LayerClock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_taskbar.clock() && event->type() == QEvent::ToolTipChange && m_toolTipShown)
        QMetaObject::invokeMethod(this, &LayerClock::showToolTip, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void LayerClock::entered()
{
    m_toolTipWait.start(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
}

void LayerClock::left()
{
    m_toolTipWait.stop();
    m_toolTipShown = false;
    m_surface->hidePopup();
    qCDebug(lcTray) << "tooltip hidden";
}

// Runs after the hover delay and again on a text change. A null picture counts as no tooltip and
// takes down the popup of the text before.
void LayerClock::showToolTip()
{
    const QString text = m_taskbar.clock()->toolTip();
    const QImage picture = paintToolTip(text, m_surface->scale());
    m_toolTipShown = !picture.isNull();
    if (!m_toolTipShown)
        return m_surface->hidePopup();
    m_surface->showPopup(picture);
    qCDebug(lcTray).noquote() << "tooltip shown:" << text;
}

// pos is in the clock widget's coordinates, and held is the button state after the event: the
// button itself on a press, none on a release.
void LayerClock::sendMouse(QEvent::Type type, Qt::MouseButton button, QPointF pos, Qt::MouseButtons held)
{
    TrayClockWidget *clock = m_taskbar.clock();
    QMouseEvent event(type, pos, clock->mapToGlobal(pos), button, held, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(clock, &event);
}

void LayerClock::pressed(Button button, QPointF pos)
{
    if (m_toolTipWait.isActive() || m_toolTipShown)
        left();  // a press takes the tooltip away, as Qt's own does, until the next hover
    const Qt::MouseButton b = qtButton(button);
    if (b == Qt::NoButton)
        return;
    if (b == Qt::LeftButton) {
        // A second press soon enough and near enough is a double click, as Qt tells one.
        const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
        // A press that made a double click cannot begin another: four quick presses on one spot
        // give press, double click, press, double click. The time and place are renewed only after
        // this test, which needs those of the press before.
        m_doubleClicked = !m_doubleClicked && m_sinceLeftPress.isValid() &&
                          m_sinceLeftPress.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
                          (pos - m_leftPressAt).manhattanLength() <= distance;
        m_sinceLeftPress.start();
        m_leftPressAt = pos;
        sendMouse(m_doubleClicked ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, b, pos, b);
        return;
    }
    if (b == Qt::MiddleButton)
        return;  // the corner's, on release
    sendMouse(QEvent::MouseButtonPress, b, pos, b);
    // Qt makes context menu events from the window system's input, not from a press sent straight
    // to a widget, so this one is sent by hand.
    if (b == Qt::RightButton) {
        TrayClockWidget *clock = m_taskbar.clock();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, pos.toPoint(), clock->mapToGlobal(pos.toPoint()));
        QCoreApplication::sendEvent(clock, &menu);
    }
}

void LayerClock::released(Button button, QPointF pos)
{
    const Qt::MouseButton b = qtButton(button);
    if (b == Qt::NoButton)
        return;
    if (b != Qt::MiddleButton) {
        sendMouse(QEvent::MouseButtonRelease, b, pos, Qt::NoButton);
        return;
    }
    // No drag on a layer surface: a middle click moves the clock to the next corner.
    const Corner next = nextCorner(m_surface->corner());
    // placeHidden() reads the corner back from the surface, so it is set first. Storing comes
    // last: if that fails, the clock has still moved and only the next start is affected.
    m_surface->setCorner(next);
    placeHidden();
    if (const platform::RegStatus st = storeCorner(next); !st.ok())
        qCWarning(lcTray) << "the clock's corner cannot be kept:" << st.message;
}

} // namespace quorvel::tray
