#include "widgets/ToolWindow.h"

#include "platform/desktop/PointerState.h"
#include "strings/Localization.h"
#include "widgets/LogCategory.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <limits>

namespace quorvel::widgets {

namespace {
// LastX and LastY hold this when no position is stored.
constexpr int kNoPosition = std::numeric_limits<qint32>::max();
} // namespace

PaintBox::PaintBox(Render render, QWidget *parent) : QWidget(parent), m_render(std::move(render))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::paintEvent(QPaintEvent *)
{
    const QImage image = m_render(devicePixelRatioF());
    QPainter(this).drawImage(0, 0, image);
}

ToolWindow::ToolWindow(std::unique_ptr<options::TZintOptions> windowOptions, strings::TActivePart part)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      m_windowOptions(std::move(windowOptions)),
      m_part(part)
{
    strings::AddActivePart(m_part);
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing it must never end the program, whose own window stays hidden.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_closeCheck.setSingleShot(true);
    m_closeCheck.setInterval(kCloseCheckMs);
    connect(&m_closeCheck, &QTimer::timeout, this, &ToolWindow::closeIfStillInactive);
    const options::LoadResult loaded = m_windowOptions->Load();
    for (const QString &message : loaded.messages)
        qCWarning(lcWidgets, "%s", qUtf8Printable(message));
}

ToolWindow::~ToolWindow()
{
    // Forgotten first: the last part gone may close the main window, which closes every
    // window it still knows of.
    if (m_slot)
        m_slot->m_window = nullptr;
    strings::RemoveActivePart(m_part);
}

WindowSlot::~WindowSlot()
{
    if (m_window)
        m_window->m_slot = nullptr;
}

void WindowSlot::show(std::unique_ptr<ToolWindow> window)
{
    m_window = window.release();
    m_window->m_slot = this;
    m_window->show();
}

void WindowSlot::close()
{
    if (!m_window)
        return;
    ToolWindow *window = m_window;
    window->close();
    delete window;  // also when the close above only scheduled it
}

bool ToolWindow::boolOption(const char *property) const { return m_windowOptions->property(property).toBool(); }
int ToolWindow::intOption(const char *property) const { return m_windowOptions->property(property).toInt(); }

QMargins ToolWindow::frameMargins() const
{
    return windowHandle() ? windowHandle()->frameMargins() : QMargins();
}

QPoint ToolWindow::cornerPosition(const QRect &workArea, const QSize &frameSize)
{
    const QRect inset = workArea.adjusted(kCornerInset, kCornerInset, -kCornerInset, -kCornerInset);
    const int left = frameSize.width() <= inset.width() ? inset.x() + inset.width() - frameSize.width() : inset.x();
    const int top = frameSize.height() <= inset.height() ? inset.y() + inset.height() - frameSize.height() : inset.y();
    return {left, top};
}

namespace {
ToolWindow::AnchorSource &anchorSource()
{
    static ToolWindow::AnchorSource source;
    return source;
}
} // namespace

void ToolWindow::setAnchorSource(AnchorSource source) { anchorSource() = std::move(source); }

QPoint ToolWindow::besidePosition(const QRect &anchor, const QRect &workArea, const QSize &frameSize)
{
    const bool above = anchor.center().y() >= workArea.center().y();
    const int top = above ? anchor.top() - kCornerInset - frameSize.height() : anchor.bottom() + 1 + kCornerInset;
    const int left = anchor.right() + 1 - frameSize.width();
    const auto inside = [](int at, int extent, int first, int span) {
        return std::max(first, std::min(at, first + span - extent));
    };
    return {inside(left, frameSize.width(), workArea.left(), workArea.width()),
            inside(top, frameSize.height(), workArea.top(), workArea.height())};
}

void ToolWindow::setClientSize(const QSize &wanted)
{
    QSize size = wanted;
    if (const QScreen *on = screen() ? screen() : QGuiApplication::primaryScreen()) {
        // Before the window manager frames the window its frame is unknown: leave room for one.
        const QMargins margins = frameMargins().isNull() ? QMargins(8, 32, 8, 8) : frameMargins();
        size = size.boundedTo(on->availableGeometry().size().shrunkBy(margins));
    }
    const QSize before = this->size();
    if (before == size)
        return;
    setFixedSize(size);
    // Placed when shown and when its options are applied, never on a new page: a shown
    // window keeps where it is.
    if (isVisible())
        keepPlacement(before);
}

void ToolWindow::keepPlacement(const QSize &before)
{
    // In the corner the bottom-right edge holds it, elsewhere the top-left one.
    QPoint at = pos();
    if (m_inCorner)
        at += QPoint(before.width() - width(), before.height() - height());
    if (const QScreen *shownOn = screen()) {
        const QRect area = shownOn->availableGeometry();
        const QSize frame = size().grownBy(frameMargins());
        at.setX(qMax(area.left(), qMin(at.x(), area.left() + area.width() - frame.width())));
        at.setY(qMax(area.top(), qMin(at.y(), area.top() + area.height() - frame.height())));
    }
    if (m_inCorner)
        m_placedAt = at;
    move(at);
}

void ToolWindow::placeWindow()
{
    const int x = intOption("LastX"), y = intOption("LastY");
    if (boolOption("RememberWindowPosition") && x != kNoPosition && y != kNoPosition) {
        m_inCorner = false;
        move(x, y);
        return;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        qCWarning(lcWidgets, "no screen to place the window %s on", qUtf8Printable(objectName()));
        return;
    }
    m_placedWithFrame = frameMargins();
    const QSize frame = size().grownBy(m_placedWithFrame);
    const std::optional<QRect> anchor = anchorSource() ? anchorSource()() : std::nullopt;
    if (anchor && !anchor->isEmpty())
        if (const QScreen *at = QGuiApplication::screenAt(anchor->center()))
            screen = at;
    m_placedAt = anchor && !anchor->isEmpty() ? besidePosition(*anchor, screen->availableGeometry(), frame)
                                              : cornerPosition(screen->availableGeometry(), frame);
    m_inCorner = true;
    move(m_placedAt);
}

void ToolWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_inCorner)
        return;
    // The window manager tells the frame's size only once the window is mapped: place it
    // again with the frame counted. A move with the frame unchanged is the user's.
    if (frameMargins() != m_placedWithFrame)
        placeWindow();
    else if (pos() != m_placedAt)
        m_inCorner = false;
}

void ToolWindow::applyStayOnTop()
{
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, boolOption("StayOnTop"));
    if (flags == windowFlags())
        return;
    // QWidget::setWindowFlags would hide and re-create a shown window; the window system
    // can change this flag on the mapped window.
    overrideWindowFlags(flags);
    if (windowHandle())
        windowHandle()->setFlags(flags);
}

void ToolWindow::saveWindowOptions()
{
    const options::SaveResult saved = m_windowOptions->Save();
    if (!saved.ok())
        qCWarning(lcWidgets, "the window state of %s was not saved: %s", qUtf8Printable(objectName()),
                  qUtf8Printable(saved.message));
}

QAction *ToolWindow::addOptionItem(QMenu *menu, const char *objectName, const char *property, int textId,
                                   std::function<void(bool)> then, QAction *before)
{
    auto *item = new QAction(strings::GetLocalizedString(textId), menu);
    menu->insertAction(before, item);
    item->setObjectName(QLatin1String(objectName));
    item->setCheckable(true);
    item->setChecked(boolOption(property));
    // Connected after the check mark is set, so that setting it stores nothing.
    connect(item, &QAction::toggled, this, [this, property, then = std::move(then)](bool checked) {
        m_windowOptions->setProperty(property, checked);
        saveWindowOptions();
        if (then)
            then(checked);
    });
    return item;
}

QAction *ToolWindow::addWindowItems(QMenu *menu, int stayOnTopId, int rememberPositionId, int closeWhenNotActiveId)
{
    addOptionItem(menu, "miStayOnTop", "StayOnTop", stayOnTopId, [this](bool) { applyStayOnTop(); });
    addOptionItem(menu, "miRememberWindowPosition", "RememberWindowPosition", rememberPositionId, [this](bool on) {
        if (!on)
            reapplyOptions();
    });
    return addOptionItem(menu, "miCloseWhenNotActive", "CloseWhenNotActive", closeWhenNotActiveId);
}

bool ToolWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate && boolOption("CloseWhenNotActive"))
        m_closeCheck.start();
    return QWidget::event(event);
}

void ToolWindow::closeIfStillInactive()
{
    if (isActiveWindow() || !boolOption("CloseWhenNotActive")) {
        m_heldAtLastCheck = false;
        return;
    }
    // The window manager's move or resize grab and the window's own menu take the
    // activation only for a while; the window comes back active when they end, a moment
    // after the button is let go.
    const bool held = platform::pointerButtonHeld();
    if (held || m_heldAtLastCheck || QApplication::activePopupWidget()) {
        m_heldAtLastCheck = held;
        m_closeCheck.start();
        return;
    }
    close();
}

void ToolWindow::closeEvent(QCloseEvent *event)
{
    if (boolOption("RememberWindowPosition")) {
        m_windowOptions->setProperty("LastX", pos().x());
        m_windowOptions->setProperty("LastY", pos().y());
        saveWindowOptions();
    }
    QWidget::closeEvent(event);
}

} // namespace quorvel::widgets
