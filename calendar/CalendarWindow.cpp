/*
 * Shows a page of months and moves the selected date through it. Menu items, buttons and most keys
 * end in runCommand, which turns a command into a number of months and calls selectDate; that
 * stores the month and has layOut rebuild the page. The page layout made there is shared state:
 * painting, the day events and monthCells all read it. The options and the prepared drawer must be
 * in place before a layout is made, so ApplyOptions runs at the end of construction and again
 * whenever options change.
 */
#include "calendar/CalendarWindow.h"

#include "calendar/CalendarDayEvents.h"
#include "calendar/CalendarAccessible.h"
#include "calendar/CalendarMath.h"
#include "settings/SettingsRoot.h"
#include "strings/Localization.h"
#include "widgets/ComponentLocalization.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace quorvel::calendar {

using options::HKEY_CURRENT_USER;
using options::kCalendarWindowKey;
using options::TZintOptions;

namespace {

// Holds the one window; the free functions at the end open, reach and close it through this.
widgets::WindowOf<TForm_Calendar> g_window;

struct CommandInfo {
    const char *item;
    int textId;
    const char *button;  // null: the command has no button
};
// Indexed by Command, so the rows must stay in the order of the enum. The text serves as the menu
// caption and, up to its tab, as the button's tooltip.
constexpr CommandInfo kCommands[TForm_Calendar::cmCount] = {
    {"miGotoToday", 19002, nullptr},
    {"miPageUp", 19003, nullptr},
    {"miPageDown", 19004, nullptr},
    {"miMonthUp", 19005, "btnMonthUp"},
    {"miMonthDown", 19006, "btnMonthDown"},
    {"miYearUp", 19007, "btnYearUp"},
    {"miYearDown", 19008, "btnYearDown"},
};
constexpr int kCaptionId = 19001;
constexpr int kStayOnTopId = 19009;
constexpr int kRememberWindowPositionId = 19010;
constexpr int kRememberSelectedMonthId = 19011;
constexpr int kCloseWhenNotActiveId = 19012;
// Also added to the window's height in layOut, which is why the bevel gets a fixed height.
constexpr int kBevelHeight = 2;
constexpr int kIconSize = 16;

// A button's icon: one chevron for a month, two for a year, pointing back or forward; drawn
// at the screens' largest pixel ratio, so that it stays sharp on a high-DPI screen.
QIcon chevronIcon(bool back, int chevrons, const QColor &color)
{
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(QSize(kIconSize, kIconSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter g(&pixmap);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Centres the drawing: one chevron spans 4 and starts at x = 6, two span 4 + 5 = 9 and start
    // at 3.5.
    const double step = 5, width = 4, span = width + step * (chevrons - 1);
    double x = (kIconSize - span) / 2;
    for (int i = 0; i < chevrons; ++i, x += step) {
        const double tip = back ? x : x + width, tail = back ? x + width : x;
        QPainterPath path;
        path.moveTo(tail, 4);
        path.lineTo(tip, 8);
        path.lineTo(tail, 12);
        g.drawPath(path);
    }
    return QIcon(pixmap);
}

// The reference points into the schema's own object; ApplyOptions copies from it, so the window
// does not depend on it afterwards.
const TCalendarOptions &workingOptions()
{
    const auto *current = settings::CalendarSchema().CurrentAs<TCalendarOptions>();
    if (!current)
        throw std::logic_error("the calendar schema has no working options");
    return *current;
}

// On a single month or a year, a page step equals the month or year step (1 or 12 months), so
// separate page items would only repeat those.
bool pageItemsShown(TCalendarOptions::TMonthsInCalOptions kind)
{
    return kind != TCalendarOptions::micSingleMonth && kind != TCalendarOptions::micYear;
}

// On the fixed pages a one-month step often shows the same months again: from May to June a
// quarter page stays on April to June.
bool monthItemsShown(TCalendarOptions::TMonthsInCalOptions kind)
{
    // An unknown kind counts as custom, as the page does.
    return kind == TCalendarOptions::micSingleMonth || (kind != TCalendarOptions::micQuarter &&
                                                        kind != TCalendarOptions::micHalfYear &&
                                                        kind != TCalendarOptions::micYear);
}

} // namespace

TForm_Calendar::TForm_Calendar()
    : ToolWindow(TZintOptions::CreateAt<TCalendarWindowOptions>(HKEY_CURRENT_USER, kCalendarWindowKey),
                 strings::apCalendar),
      m_options(TZintOptions::Create<TCalendarOptions>()),
      m_selected(QDate::currentDate())
{
    InstallCalendarAccessibility();
    setObjectName(QStringLiteral("Form_Calendar"));
    setWindowTitle(strings::GetLocalizedString(kCaptionId));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildButtonBar();
    auto *bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevel->setFixedHeight(kBevelHeight);
    m_bevel = bevel;
    m_paintBox = new widgets::PaintBox([this](qreal ratio) { return renderPage(ratio); }, this);
    m_paintBox->setObjectName(QStringLiteral("pbCalendar"));
    // The two callbacks read the layout and the selection when they are called, so the day events
    // see later changes without being handed them.
    m_dayEvents = new TCalendarDayEvents(m_paintBox, m_drawer, [this]() -> const PageLayout & { return m_layout; },
                                         [this] { return m_selected; });
    column->addWidget(m_bar);
    column->addWidget(m_bevel);
    // A page larger than the screen's work area scrolls (a large scale factor).
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbCalendar"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // keys go to the window
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(m_paintBox);
    column->addWidget(scroll);
    // Has to come before ApplyOptions, because layOut and ApplyOptions use every menu item without
    // a null test.
    buildMenu();
    widgets::LocalizeComponent(this, objectName());
    applyStayOnTop();
    // The first preparation of the drawer and the first layout; until here the page has no months.
    ApplyOptions(*m_options);
}

TForm_Calendar::~TForm_Calendar() = default;

TCalendarWindowOptions &TForm_Calendar::calendarWindowOptions() const
{
    // The cast holds because the constructor gives the base class an object created as
    // TCalendarWindowOptions.
    return static_cast<TCalendarWindowOptions &>(windowOptions());
}

void TForm_Calendar::buildButtonBar()
{
    m_bar = new QWidget(this);
    auto *row = new QHBoxLayout(m_bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const QColor ink = palette().color(QPalette::ButtonText);
    const auto addButton = [&](Command command, bool back, int chevrons) {
        auto *button = new QToolButton(m_bar);
        button->setObjectName(QLatin1String(kCommands[command].button));
        button->setAutoRaise(true);
        // Holding a button down keeps sending clicks, so the page moves on until release or until
        // layOut disables the button at the end of the range.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);  // keys go to the window
        // Backward points to where the week starts: left, or right in a mirrored window.
        button->setIcon(chevronIcon(back != isRightToLeft(), chevrons, ink));
        button->setIconSize(QSize(kIconSize, kIconSize));
        // The item's caption without its keys.
        button->setToolTip(strings::GetLocalizedString(kCommands[command].textId).section(QLatin1Char('\t'), 0, 0));
        // The button shows only an icon, so assistive tools need the name from here.
        button->setAccessibleName(button->toolTip());
        // The command is captured by value, since the parameter is gone once addButton returns.
        connect(button, &QToolButton::clicked, this, [this, command] { runCommand(command); });
        row->addWidget(button);
        m_buttons[command] = button;
    };
    addButton(cmMonthUp, true, 1);
    addButton(cmYearUp, true, 2);
    row->addStretch();
    addButton(cmYearDown, false, 2);
    addButton(cmMonthDown, false, 1);
}

void TForm_Calendar::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setSeparatorsCollapsible(true);  // groups hidden by the page's kind leave no double line
    for (int c = 0; c < cmCount; ++c) {
        if (c == cmPageUp || c == cmMonthUp || c == cmYearUp)
            m_menu->addSeparator();
        QAction *item = m_menu->addAction(strings::GetLocalizedString(kCommands[c].textId));
        item->setObjectName(QLatin1String(kCommands[c].item));
        connect(item, &QAction::triggered, this, [this, c] { runCommand(Command(c)); });
        m_items[c] = item;
    }
    m_menu->addSeparator();
    QAction *last = addWindowItems(m_menu, kStayOnTopId, kRememberWindowPositionId, kCloseWhenNotActiveId);
    addOptionItem(m_menu, "miRememberSelectedMonth", "RememberSelectedMonth", kRememberSelectedMonthId, {}, last);
}

void TForm_Calendar::ApplyOptions(const TCalendarOptions &options)
{
    // The constructor and reapplyOptions pass the window's own options, which must not be copied
    // onto themselves.
    if (&options != m_options.get())
        m_options->CopyFrom(options);
    // The order matters: layOut measures with the prepared drawer, and placeWindow then works with
    // a window that already has its new size.
    m_drawer.Prepare(m_options->MonthCalendar);
    layOut();
    placeWindow();
    const auto kind = m_options->MonthsInCal;
    // Hiding leaves the command itself alone: on a single-month page Shift+Page Up still runs
    // cmPageUp and goes back one month.
    m_items[cmPageUp]->setVisible(pageItemsShown(kind));
    m_items[cmPageDown]->setVisible(pageItemsShown(kind));
    m_items[cmMonthUp]->setVisible(monthItemsShown(kind));
    m_items[cmMonthDown]->setVisible(monthItemsShown(kind));
}

void TForm_Calendar::reapplyOptions() { ApplyOptions(*m_options); }

int TForm_Calendar::monthsOf(Command command) const
{
    // A page step moves by as many months as the page shows: 3 on a quarter page, or 4 on a custom
    // page with 1 before and 2 after.
    const int page = PageOfMonths(*m_options, m_selected).count;
    switch (command) {
    case cmPageUp:
        return -page;
    case cmPageDown:
        return page;
    case cmMonthUp:
        return -1;
    case cmMonthDown:
        return 1;
    case cmYearUp:
        return -12;
    case cmYearDown:
        return 12;
    default:
        return 0;
    }
}

void TForm_Calendar::selectDate(const QDate &date)
{
    m_selected = IsDateInRange(date) ? date : QDate::currentDate();
    TCalendarWindowOptions &w = calendarWindowOptions();
    // Only year and month are kept, so a reopened window selects the 1st of that month.
    w.LastYear = ushort(m_selected.year());
    w.LastMonth = ushort(m_selected.month());
    saveWindowOptions();
    // Needed even when the months shown stay the same, because the enabled commands depend on the
    // selected date. The focus notice follows it, so that listeners find the new page.
    layOut();
    NotifySelectedDayFocus(*this);
}

void TForm_Calendar::runCommand(Command command)
{
    // Today has no month offset and is selected directly. The others need the enabled test: a step
    // past the range would otherwise reach selectDate's fallback and jump to the current date.
    if (command == cmToday)
        selectDate(QDate::currentDate());
    else if (m_enabled[command])
        selectDate(MoveByMonths(m_selected, monthsOf(command)));
}

void TForm_Calendar::layOut()
{
    m_enabled[cmToday] = true;
    // Starts after cmToday, which stays enabled whatever the selection is.
    for (int c = cmPageUp; c < cmCount; ++c)
        m_enabled[c] = IsMonthShiftInRange(monthsOf(Command(c)), m_selected);
    for (int c = 0; c < cmCount; ++c) {
        m_items[c]->setEnabled(m_enabled[c]);
        if (m_buttons[c])
            m_buttons[c]->setEnabled(m_enabled[c]);
    }
    // Replaced before PageChanged is called, because the day events read the layout through their
    // callback.
    m_layout = LayoutPage(m_drawer, *m_options, m_selected);
    m_paintBox->setFixedSize(m_layout.size);
    m_dayEvents->PageChanged();
    // The column has no margins or spacing, so page, bar and bevel add up exactly to the client
    // height.
    setClientSize(QSize(m_layout.size.width(),
                        m_layout.size.height() + m_bar->sizeHint().height() + kBevelHeight));
    // Another month can give a page of the same size, for which setFixedSize alone would cause no
    // repaint.
    m_paintBox->update();
}

MonthCells TForm_Calendar::monthCells(int index) const
{
    // An index outside the page gives empty cells; otherwise the size class and origin are those
    // used for painting, so the rectangles match the drawn ones.
    if (index < 0 || index >= m_layout.months.size())
        return {};
    const QDate &month = m_layout.months[index];
    return m_drawer.CellsOfMonth(month.year(), month.month(), TMonthCalendarDrawer::scOwnRows,
                                 m_layout.origins[index].y(), m_layout.origins[index].x());
}

// The current date is read on each rendering, so the mark for today moves on with the next one
// after midnight.
QImage TForm_Calendar::renderPage(qreal ratio) { return RenderPage(m_drawer, m_layout, QDate::currentDate(), ratio); }

void TForm_Calendar::keyPressEvent(QKeyEvent *event)
{
    // Other modifiers are dropped, so the arrows and paging keys of the numeric keypad, which
    // carry a keypad flag, work too.
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // With a mouse button held all three flags are false: the keys handled here then do nothing
    // and are not passed on to the base class.
    const bool mouse = QGuiApplication::mouseButtons() != Qt::NoButton;
    const bool none = held == Qt::NoModifier && !mouse;
    const bool shift = held == Qt::ShiftModifier && !mouse, ctrl = held == Qt::ControlModifier && !mouse;
    const bool up = event->key() == Qt::Key_PageUp;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (none)
            close();
        return;
    case Qt::Key_Home:
    case Qt::Key_Delete:
        if (none)
            runCommand(cmToday);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Moves the selected day, which a screen reader follows as the focus.
        if (none)
            selectDay(event->key());
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (none)
            runCommand(up ? cmMonthUp : cmMonthDown);
        else if (shift)
            runCommand(up ? cmPageUp : cmPageDown);
        else if (ctrl)
            runCommand(up ? cmYearUp : cmYearDown);
        return;
    default:
        ToolWindow::keyPressEvent(event);
    }
}

void TForm_Calendar::selectDay(int key)
{
    // Anything but Left, Right and Up counts as Down, so callers must pass one of the four arrow
    // keys.
    const int step = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : key == Qt::Key_Up ? -7 : 7;
    const QDate target = m_selected.addDays(step);
    // At the range's ends the key is ignored: Right on 31 December 2999 leaves the selection,
    // whereas selectDate would go to the current date.
    if (IsDateInRange(target))
        selectDate(target);
}

// The menu needs no refreshing here, as layOut and ApplyOptions keep its items' states current.
void TForm_Calendar::contextMenuEvent(QContextMenuEvent *event) { m_menu->popup(event->globalPos()); }

void ShowCalendar()
{
    g_window.open([](TForm_Calendar &window) {
        window.ApplyOptions(workingOptions());
        const TCalendarWindowOptions &w = window.calendarWindowOptions();
        // A zero year or month means that nothing is stored; the selection then stays on the
        // current date set by the constructor.
        if (w.RememberSelectedMonth() && w.LastYear != 0 && w.LastMonth != 0)
            window.selectDate(QDate(w.LastYear, w.LastMonth, 1));  // a damaged month is invalid: today
    });
}

void ApplyCalendarOptions()
{
    // The selected date is kept; only the page around it changes.
    g_window.ifOpen([](TForm_Calendar &window) { window.ApplyOptions(workingOptions()); });
}

void CloseCalendar() { g_window.close(); }

// The pointer must not be kept beyond CloseCalendar, which frees the window.
TForm_Calendar *CalendarWindow() { return g_window.window(); }

} // namespace quorvel::calendar
