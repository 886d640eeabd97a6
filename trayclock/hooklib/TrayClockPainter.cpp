// The clock window taken over: settings read from the store, the layout painted through
// the drawers when a shown text changes, clicks and the context click posted to the main
// window, and the taskbar clock's defaults and position written for the program.
#include "trayclock/hooklib/TrayClockPainter.h"

#include "core/FormatElements.h"
#include "options/SettingsKeys.h"
#include "platform/system/SystemFigures.h"
#include "trayclock/ClockPreview.h"
#include "trayclock/LogCategory.h"
#include "trayclock/hooklib/HostBoundary.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace quorvel::trayclock::hooklib {

namespace {

using core::ChangeInterval;
using options::TZintOptions;

constexpr int kTickLagMs = 5;          // past the boundary, so that the new second has begun
constexpr int kPositionDelayMs = 200;  // a drag moves the window many times

template <class T> std::unique_ptr<T> createStored(const char *name)
{
    return TZintOptions::CreateAt<T>(options::HKEY_CURRENT_USER, options::SettingsKey(QString::fromLatin1(name)));
}

// Texts are formatted on the second when they show one, else on the minute, on which every
// coarser element turns in any zone.
int periodOf(ChangeInterval change)
{
    return change == ChangeInterval::EverySecond ? 1000 : 60000;
}

ChangeInterval finer(ChangeInterval a, const QString &format)
{
    return std::min(a, core::FormatChangeInterval(format));
}

// The screen rectangle of a widget, as Windows gives a window's (right and bottom exclusive).
void setRect(options::TWindowPositionOptions &r, const QWidget &widget)
{
    const QRect g(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    r.Left = g.left();
    r.Top = g.top();
    r.Right = g.left() + g.width();
    r.Bottom = g.top() + g.height();
}

} // namespace

TrayClockPainter::TrayClockPainter(QWidget *clock, PostToMainWindow postToMain, core::ClockTextEngine *engine)
    : m_clock(clock), m_window(clock->window()), m_post(std::move(postToMain)), m_savedToolTip(clock->toolTip()),
      m_layout(createStored<options::TTrayClockLayoutSchema>("TrayClock\\LayoutSchema")),
      m_tooltip(createStored<options::TTextElementSchema>("TrayClock\\TooltipSchema")),
      m_program(createStored<options::TProgramOptions>("Program")),
      m_defaults(createStored<options::TTrayClockDefaultOptions>("TrayClock\\Defaults")), m_engine(engine)
{
    // Goes with the widget; the widget is whole while this runs, unlike a child's end.
    connect(clock, &QObject::destroyed, this, [this] { delete this; });
    m_tick.setSingleShot(true);
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &TrayClockPainter::tick);
    m_click.setSingleShot(true);
    m_click.setInterval(QApplication::doubleClickInterval());
    connect(&m_click, &QTimer::timeout, this, [this] { post(actions::UM_CLICK); });
    m_positionLater.setSingleShot(true);
    m_positionLater.setInterval(kPositionDelayMs);
    connect(&m_positionLater, &QTimer::timeout, this, &TrayClockPainter::writePosition);

    clock->setProperty(kPlainToolTipProperty, false);
    clock->installEventFilter(this);
    if (m_window != m_clock)
        m_window->installEventFilter(this);
    writeDefaults();
    reloadProgram();
    reloadLayout();
    writePosition();
}

TrayClockPainter::~TrayClockPainter()
{
    if (!m_clock)
        return;
    m_clock->removeEventFilter(this);
    if (m_window)
        m_window->removeEventFilter(this);
    m_clock->setMinimumSize(0, 0);
    m_clock->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_clock->setToolTip(m_savedToolTip);
    if (m_hidden && m_window)
        m_window->show();
    if (m_clock->property(kHookObjectProperty).value<QObject *>() == this)
        m_clock->setProperty(kHookObjectProperty, QVariant());
    m_clock->setProperty(kPlainToolTipProperty, true);
    m_clock->setProperty(kPlainClockProperty, true);
    m_clock->update();
}

void TrayClockPainter::reloadLayout()
{
    m_reported.clear();
    loadLayout();
    prepare();
    m_texts.clear();  // the look may have changed with the same texts
    if (m_clock)
        m_clock->update();
    tick();
}

void TrayClockPainter::setFloatingShown(bool shown)
{
    m_hidden = !shown;
    if (m_window)
        m_window->setVisible(shown);
}

void TrayClockPainter::reloadProgram()
{
    if (const options::LoadResult loaded = m_program->Load(); !loaded.ok())
        report(HookError::SettingsRead, loaded.joined());
}

void TrayClockPainter::loadLayout()
{
    for (TZintOptions *stored : {static_cast<TZintOptions *>(m_layout.get()), static_cast<TZintOptions *>(m_tooltip.get())})
        if (const options::LoadResult loaded = stored->Load(); !loaded.ok())
            report(HookError::SettingsRead, loaded.joined());
}

void TrayClockPainter::prepare()
{
    const auto *layout = m_layout->CurrentAs<options::TTrayClockLayoutOptions>();
    bool paint = layout && layout->CustomizeLayout;
    if (paint) {
        m_drawer.SetTextSource({core::currentUtcTime(), m_engine});
        try {
            m_drawer.Prepare(layout, m_defaults->DefaultFont);
        } catch (const std::exception &e) {
            report(HookError::Paint, QString::fromLocal8Bit(e.what()));
            paint = false;
        }
    }
    if (paint)
        if (const QString missing = MissingBackgroundPicture(m_drawer); !missing.isEmpty())
            report(HookError::Picture, missing);

    ChangeInterval change = ChangeInterval::Never;
    if (paint)
        for (const TClockDrawer *clock : m_drawer.shownClocks())
            change = finer(change, clock->Options().FormatString);
    ChangeInterval tooltipChange = ChangeInterval::Never;
    if (const auto *tooltip = m_tooltip->CurrentAs<options::TTextElementOptions>())
        for (const options::TTextItemOptions *item : tooltip->ShownItems())
            tooltipChange = finer(tooltipChange, item->FormatString);
    m_tooltipPeriodMs = periodOf(tooltipChange);
    m_tooltipTurn.reset();
    m_periodMs = periodOf(std::min(change, tooltipChange));
    showPlainClock(!paint);
}

void TrayClockPainter::showPlainClock(bool plain)
{
    m_painting = !plain;
    if (!m_clock)
        return;
    m_clock->setProperty(kPlainClockProperty, plain);
    applySize();
    m_clock->update();
    pictureChanged();
}

void TrayClockPainter::pictureChanged()
{
    const quint64 turn = m_clock->property(kPictureTurnProperty).toULongLong();
    m_clock->setProperty(kPictureTurnProperty, turn + 1);
}

void TrayClockPainter::applySize()
{
    if (!m_painting) {
        m_clock->setMinimumSize(0, 0);
        m_clock->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return;
    }
    // As wide as the clocks need, and as tall as the taskbar at least (its plain clock's
    // height), as the drawers are placed over a taskbar clock.
    const QSize required = m_drawer.GetRequiredSize();
    QSize size(std::max(1, required.width()), std::max(required.height(), m_clock->sizeHint().height()));
    const QScreen *screen = m_clock->screen();
    const QSize room = screen ? screen->geometry().size() : size;
    if (size.width() > room.width() || size.height() > room.height()) {
        report(HookError::TooLarge, QStringLiteral("the tray clock needs %1 x %2 pixels, more than the screen's %3 x %4")
                                        .arg(size.width()).arg(size.height()).arg(room.width()).arg(room.height()));
        size = size.boundedTo(room);
    }
    m_clock->setFixedSize(size);
}

void TrayClockPainter::tick()
{
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // Qt::UTC, not QTimeZone::utc(): the latter builds a zone object on every tick.
    const core::UtcTime now = core::utcTimeOf(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
    if (m_painting) {
        m_drawer.SetTextSource({now, m_engine});
        if (QStringList texts = clockTexts(); texts != m_texts) {
            m_texts = std::move(texts);
            // What the clock shows is its name for a screen reader, which Qt tells of the change.
            m_clock->setAccessibleName(m_texts.join(QLatin1Char(' ')));
            // At once: the tick is the only change, so a posted update would only cost the
            // event loop another round.
            m_clock->repaint();
            pictureChanged();
        }
    }
    updateToolTip(ms, now);
    m_tick.start(int(msecsToNextBoundary(ms, m_periodMs)) + kTickLagMs);
}

QStringList TrayClockPainter::clockTexts()
{
    QStringList texts;
    for (const TClockDrawer *clock : m_drawer.shownClocks()) {
        try {
            texts << clock->GetText();
        } catch (const platform::CpuUsageError &e) {
            report(HookError::ClockText, QString::fromLocal8Bit(e.what()));
            texts << QString::fromLocal8Bit(e.what());  // what the drawer paints in its place
        }
    }
    return texts;
}

void TrayClockPainter::updateToolTip(qint64 ms, core::UtcTime now)
{
    const auto *tooltip = m_tooltip->CurrentAs<options::TTextElementOptions>();
    const qint64 turn = ms / m_tooltipPeriodMs;
    if (!tooltip || !m_clock || m_tooltipTurn == turn)
        return;  // a tooltip of the minute is not formatted again every second
    m_tooltipTurn = turn;
    QString text;
    try {
        text = options::ComposeTextElement(*tooltip, now);
    } catch (const platform::CpuUsageError &e) {
        report(HookError::ClockText, QString::fromLocal8Bit(e.what()));
        text = QString::fromLocal8Bit(e.what());
    }
    if (text != m_clock->toolTip())
        m_clock->setToolTip(text);
}

bool TrayClockPainter::paint()
{
    if (!m_painting)
        return false;
    try {
        QPainter g(m_clock);
        PaintTrayClockPreview(g, m_clock->size(), m_drawer, m_clock->height(), QImage());
    } catch (const std::exception &e) {
        report(HookError::Paint, QString::fromLocal8Bit(e.what()));
        // Not inside the paint event: the plain clock changes the widget's size.
        QMetaObject::invokeMethod(this, [this] { showPlainClock(true); }, Qt::QueuedConnection);
        return false;
    }
    return true;
}

bool TrayClockPainter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_clock)
        return clockEvent(event);
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        m_positionLater.start();
    return false;
}

bool TrayClockPainter::clockEvent(QEvent *event)
{
    const auto leftButton = [event] { return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton; };
    switch (event->type()) {
    case QEvent::Paint:
        return paint();
    case QEvent::MouseButtonPress:
        return leftButton();
    case QEvent::MouseButtonRelease:
        if (!leftButton())
            return false;
        leftReleased();
        return true;
    case QEvent::MouseButtonDblClick:
        if (!leftButton())
            return false;
        m_click.stop();
        m_releaseEndsDoubleClick = true;
        post(actions::UM_DBLCLICK);
        return true;
    case QEvent::ContextMenu: {
        const QPoint at = static_cast<QContextMenuEvent *>(event)->globalPos();
        post(UM_POPUPMENU, quint64(qint64(at.x())), at.y());
        return true;
    }
    case QEvent::Move:
    case QEvent::Resize:
        m_positionLater.start();
        return false;
    case QEvent::FontChange:
    case QEvent::PaletteChange:
        // The taskbar's default font or colours changed: the clocks that use them too.
        writeDefaults();
        QMetaObject::invokeMethod(this, &TrayClockPainter::reloadLayout, Qt::QueuedConnection);
        return false;
    default:
        return false;
    }
}

void TrayClockPainter::leftReleased()
{
    if (std::exchange(m_releaseEndsDoubleClick, false))
        return;
    // Without a double-click action a click need not wait to learn that it is none.
    if (m_program->DoubleClickAction == actions::paNoAction)
        post(actions::UM_CLICK);
    else
        m_click.start();
}

void TrayClockPainter::post(quint32 message, quint64 wParam, qint64 lParam)
{
    if (!m_post || !m_post(message, wParam, lParam))
        qCWarning(lcTrayClock) << "message" << Qt::hex << message << "did not reach the main window";
}

void TrayClockPainter::report(HookError error, const QString &detail)
{
    qCWarning(lcTrayClock) << "hook error" << quint32(error) << detail;
    if (m_reported.contains(quint32(error)))
        return;
    m_reported.insert(quint32(error));
    post(UM_HOOKERROR, quint32(error));
}

void TrayClockPainter::writeDefaults()
{
    if (!m_clock)
        return;
    const QFontInfo font(m_clock->font());
    options::TFontOptions &f = *m_defaults->DefaultFont;
    f.TypefaceName = font.family();
    f.FontSize = ushort(std::clamp(font.pointSize(), 1, int(kMaxFontPoints)));
    f.Bold = font.weight() >= QFont::Bold;
    f.Italic = font.italic();
    f.Alignment = options::TFontOptions::taCenter;
    f.TextColor = int(m_clock->palette().buttonText().color().rgba());
    m_defaults->TrayClockThemed = false;
    m_defaults->ThemedImageFullFilename.clear();
    if (const options::SaveResult saved = m_defaults->Save(); !saved.ok())
        report(HookError::SettingsWrite, saved.message);
    else
        post(UM_DEFAULTSCHANGED);
}

void TrayClockPainter::writePosition()
{
    if (!m_clock)
        return;
    auto position = createStored<options::TTrayClockPositionOptions>("TrayClock\\Position");
    setRect(*position->TrayClockPosition, *m_clock);
    setRect(*position->TrayNotifyAreaPosition, m_clock->parentWidget() ? *m_clock->parentWidget() : *m_clock);
    if (const options::SaveResult saved = position->Save(); !saved.ok())
        report(HookError::SettingsWrite, saved.message);
    else
        post(UM_POSITIONCHANGED);
}

} // namespace quorvel::trayclock::hooklib
