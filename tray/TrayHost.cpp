// quorvel-tray: places the taskbar stand-in, keeps it on screen and remembers where the
// user moves it; publishes its three windows and hosts the hooks set on them.
#include "tray/TrayHost.h"

#include "tray/LogCategory.h"
#include "trayclock/hooklib/HostBoundary.h"

#include <QGuiApplication>
#include <QScreen>

namespace quorvel::tray {

namespace {

constexpr int kSaveDelayMs = 300;

// Each screen's work area and whole area, in one order.
QList<QRect> workAreas(int &primary, QList<QRect> &whole)
{
    QList<QRect> areas;
    const QList<QScreen *> screens = QGuiApplication::screens();
    primary = 0;
    for (QScreen *screen : screens) {
        if (screen == QGuiApplication::primaryScreen())
            primary = int(areas.size());
        areas << screen->availableGeometry();
        whole << screen->geometry();
    }
    return areas;
}

} // namespace

TrayHost::TrayHost()
{
    platform::RegStatus st;
    m_chosen = m_store.load(&st);
    m_overPanel = m_chosen && m_store.overPanel();
    if (!st.ok() && st.code != platform::RegError::NotFound)
        qCWarning(lcTray) << "the remembered place cannot be read:" << st.message;
    m_saveLater.setSingleShot(true);
    m_saveLater.setInterval(kSaveDelayMs);
    connect(&m_saveLater, &QTimer::timeout, this, &TrayHost::rememberPlace);
    connect(&m_taskbar, &TaskbarWindow::moved, this, &TrayHost::windowMoved);
    connect(&m_taskbar, &TaskbarWindow::resized, this, &TrayHost::place);
    watchScreens();
    publishWindows();
    connect(&m_hooks, &platform::HookHost::hookRemoved, this, &TrayHost::hookRemoved);
    m_taskbar.adjustSize();
    if (!showInLayer()) {
        place();
        m_taskbar.show();
    }
    // A StatusNotifierItem host shows the application's name as the icon's title. The windows
    // made so far keep "quorvel-tray" in WM_CLASS (Qt reads it once), by which window rules
    // and scripts find them.
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    m_trayIcon = std::make_unique<ClockTrayIcon>(m_taskbar.clock());
}

TrayHost::~TrayHost() = default;

platform::SessionWindow *TrayHost::publish(QWidget *widget, const char *windowClass, platform::HWND parent)
{
    auto *window = new platform::SessionWindow(widget);
    if (const platform::Status<> st = window->create(QString::fromLatin1(windowClass), {}, parent); !st.ok()) {
        // The clock still shows; only the program cannot find it.
        qCWarning(lcTray).noquote() << "the window" << windowClass << "cannot be published:" << st.message;
        return window;
    }
    window->setHookHost(&m_hooks);
    widget->setProperty(trayclock::hooklib::kWindowHandleProperty, window->handle());
    window->setHandler([widget](platform::UINT message, platform::WPARAM, platform::LPARAM) -> platform::LRESULT {
        if (message == platform::WM_PAINT)
            widget->update();
        return 0;
    });
    return window;
}

void TrayHost::publishWindows()
{
    platform::SessionWindow *taskbar = publish(&m_taskbar, kTaskbarClass, 0);
    platform::SessionWindow *notify = publish(m_taskbar.notifyArea(), kNotifyAreaClass, taskbar->handle());
    publish(m_taskbar.clock(), kClockClass, notify->handle());
    // The program asks the taskbar to lay its children out again when the clock's size changes.
    taskbar->setHandler([this](platform::UINT message, platform::WPARAM, platform::LPARAM) -> platform::LRESULT {
        if (message == platform::WM_SIZE)
            m_taskbar.relayout();
        if (message == platform::WM_PAINT || message == platform::WM_SIZE)
            m_taskbar.update();
        return 0;
    });
}

void TrayHost::hookRemoved(quint32 hook)
{
    // A hook removed without the library's own farewell (its program ended): what the library
    // left on the clock goes now, while its code is still mapped.
    QObject *left = m_taskbar.clock()->property(trayclock::hooklib::kHookObjectProperty).value<QObject *>();
    if (left && left->property(trayclock::hooklib::kHookHandleProperty).toUInt() == hook) {
        qCInfo(lcTray) << "hook" << hook << "ended without unhooking: its painter goes";
        delete left;
    }
}

bool TrayHost::showInLayer()
{
    // In a Wayland session a toplevel would go wherever the compositor puts windows: the
    // clock shows in a layer surface, or, without a layer shell, not at all.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    QString why;
    m_layerClock = LayerClock::create(m_taskbar, &why);
    if (!m_layerClock)
        qCWarning(lcTray).noquote() << "no floating clock:" << why;
    return true;
}

void TrayHost::place()
{
    if (m_layerClock)
        return m_layerClock->placeHidden();
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    int primary = 0;
    QList<QRect> screens;
    const QList<QRect> areas = workAreas(primary, screens);
    const QPoint placed = placeWindow(m_chosen, m_taskbar.size(), areas, primary, m_overPanel ? screens : QList<QRect>());
    if (placed != m_placed) {
        m_placedBefore = m_placed;
        m_placed = placed;
    }
    if (m_taskbar.pos() != m_placed)
        m_taskbar.move(m_placed);
}

void TrayHost::watchScreens()
{
    auto watch = [this](QScreen *screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, &TrayHost::place);
        connect(screen, &QScreen::geometryChanged, this, &TrayHost::place);
    };
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen *screen) {
        watch(screen);
        place();
    });
    // A removed screen is still listed while this signal runs: place once it is gone.
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &TrayHost::place, Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &TrayHost::place);
}

void TrayHost::windowMoved()
{
    // Our own move, reported back; on a loaded desktop the report of the place before a
    // resize's new placement can come after it, and is no drag of the user's either.
    if (m_taskbar.pos() == m_placed || m_taskbar.pos() == m_placedBefore)
        return;
    m_saveLater.start();
}

void TrayHost::rememberPlace()
{
    m_chosen = m_taskbar.pos();
    int primary = 0;
    QList<QRect> screens;
    const QList<QRect> areas = workAreas(primary, screens);
    const QRect dropped(*m_chosen, m_taskbar.size());
    m_overPanel = std::none_of(areas.begin(), areas.end(), [&](const QRect &area) { return area.contains(dropped); });
    place();  // a drop partly off screen comes back on it
    m_chosen = m_placed;
    if (const platform::RegStatus st = m_store.save(m_placed, m_overPanel); !st.ok())
        qCWarning(lcTray) << "the place of the clock cannot be kept:" << st.message;
}

} // namespace quorvel::tray
