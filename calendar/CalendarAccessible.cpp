/*
 * Exposes the painted calendar page to Qt's accessibility layer as a tree of page, months and
 * cells. Qt reaches the page through the factory that InstallCalendarAccessibility registers, and
 * the page then creates month and cell interfaces on demand and keeps their ids. Months and cells
 * store only indices and a pointer to the page, and ask the window for the current layout on each
 * call, so their answers follow the page as it moves. NotifySelectedDayFocus relies on the factory
 * being installed before the paint box is first queried.
 */
#include "calendar/CalendarAccessible.h"

#include "calendar/CalendarWindow.h"
#include "strings/Localization.h"

#include <QAccessibleWidget>
#include <QLocale>
#include <QPointer>
#include <QWindow>

#include <map>
#include <tuple>

namespace quorvel::calendar {

namespace {

constexpr int kTodayId = 19013;
constexpr int kHighlightedId = 19014;
constexpr int kWeekId = 19015;

class PageAccessible;

// One cell of a month table: a weekday header (row -1), a week number (column -1) or a day.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CellAccessible(PageAccessible *page, int month, int row, int column)
        : m_page(page), m_month(month), m_row(row), m_column(column) {}

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override
    {
        // The row is tested first, then the column: (-1, 3) is a column header, (2, -1) a row
        // header and (2, 3) a day.
        return m_row < 0 ? QAccessible::ColumnHeader : m_column < 0 ? QAccessible::RowHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // The cast to the second base class matters because that subobject has its own address,
        // and Qt reads the returned void pointer as exactly that interface type.
        return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override;

private:
    // Not owned. The page deletes its registered cells and months in its destructor, so the
    // pointer holds for as long as the cell exists.
    PageAccessible *m_page;
    int m_month, m_row, m_column;
};

// One month block: a table of week rows by seven days.
class MonthAccessible : public QAccessibleInterface, public QAccessibleTableInterface {
public:
    MonthAccessible(PageAccessible *page, int month) : m_page(page), m_month(month) {}

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override { return {}; }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this) : nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int columnCount() const override { return 7; }
    int rowCount() const override;
    // Derived from selectedCells(), so the count is 0 or 1 and cannot disagree with the list.
    int selectedCellCount() const override { return int(selectedCells().size()); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // Selection is read-only through this interface: the four calls that would change a row or
    // column refuse and leave the window's selected day alone.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    bool hasDayNames() const;
    bool hasWeekNumbers() const;
    PageAccessible *m_page;
    int m_month;
};

// The window's page: its months as children. The month and cell interfaces stand for
// positions, not dates, so that they stay valid while the page moves; they are made when
// first asked for and freed with the page.
class PageAccessible : public QAccessibleWidget {
public:
    PageAccessible(QWidget *box, TForm_Calendar *window)
        : QAccessibleWidget(box, QAccessible::Pane), m_window(window) {}
    ~PageAccessible() override
    {
        // Months and cells hold a raw pointer to this page, so they have to go before it does.
        // Deleting by id also removes them from Qt's registry, which would otherwise keep handing
        // them out.
        for (const auto &[key, id] : m_cells)
            QAccessible::deleteAccessibleInterface(id);
        for (const auto &[key, id] : m_months)
            QAccessible::deleteAccessibleInterface(id);
    }

    TForm_Calendar *form() const { return m_window; }
    // Without a window the count is 0, which makes the loops over months below end at once and
    // lets them use m_window unchecked inside their bodies.
    int monthCount() const { return m_window ? int(m_window->pageLayout().months.size()) : 0; }
    // Asks the window afresh each time and caches nothing. Callers that need several fields of one
    // month keep the result in a local variable.
    MonthCells cells(int month) const { return m_window ? m_window->monthCells(month) : MonthCells(); }
    // Accessibility rectangles are in screen coordinates while the layout's are relative to the
    // paint box. Only the corner is mapped; the size carries over.
    QRect toScreen(const QRect &r) const { return QRect(widget()->mapToGlobal(r.topLeft()), r.size()); }

    QAccessibleInterface *month(int index) const
    {
        // The bound is the present month count, so an interface made for a longer page is no
        // longer handed out after the page shrinks, but its id stays in the map and the same
        // object returns if the page grows again.
        if (index < 0 || index >= monthCount())
            return nullptr;
        // A new map entry starts as id 0, which marks an interface still to be made. Returning the
        // same object for the same index is what lets indexOfChild compare pointers.
        auto &id = m_months[index];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new MonthAccessible(const_cast<PageAccessible *>(this), index));
        return QAccessible::accessibleInterface(id);
    }
    QAccessibleInterface *cell(int month, int row, int column) const
    {
        // Cells are made once per position, as months are. There is no range check here, so
        // callers such as cellAt and child bound the position first. The reference stays usable
        // because a std::map does not move its entries when others are added.
        auto &id = m_cells[{month, row, column}];
        if (!id)
            id = QAccessible::registerAccessibleInterface(
                new CellAccessible(const_cast<PageAccessible *>(this), month, row, column));
        return QAccessible::accessibleInterface(id);
    }
    // The month and cell of the selected day; month -1 when the page does not show it.
    std::tuple<int, int, int> selectedPosition() const
    {
        const QDate selected = m_window ? m_window->selectedDate() : QDate();
        for (int m = 0; m < monthCount(); ++m) {
            const QDate first = m_window->pageLayout().months[m];
            // Only the block of the day's own month can match. The grid of a neighbouring month
            // may list the same date among its leading or trailing days, and that copy must not be
            // taken for the selected cell.
            if (selected.year() != first.year() || selected.month() != first.month())
                continue;
            const qsizetype i = cells(m).days.indexOf(selected);
            // The days lie row by row, seven to a row: index 16 is row 2, column 2.
            if (i >= 0)
                return {m, int(i / 7), int(i % 7)};
        }
        return {-1, 0, 0};
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && m_window)
            return m_window->windowTitle();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return monthCount(); }
    QAccessibleInterface *child(int index) const override { return month(index); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int m = 0; m < monthCount(); ++m)
            if (month(m) == child)
                return m;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int m = 0; m < monthCount(); ++m)
            if (month(m)->rect().contains(x, y))
                return month(m);
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const auto [m, row, column] = selectedPosition();
        // The selected day counts as focused only while the window is active. Otherwise, or when
        // the page does not show that day, there is no focus child.
        return m >= 0 && m_window && m_window->isActiveWindow() ? cell(m, row, column) : nullptr;
    }

private:
    // Becomes null when the window is destroyed, which can happen while assistive technology still
    // holds interfaces. That is why isValid() and the accessors above test it.
    QPointer<TForm_Calendar> m_window;
    mutable std::map<int, QAccessible::Id> m_months;
    mutable std::map<std::tuple<int, int, int>, QAccessible::Id> m_cells;
};

PageAccessible *pageOf(TForm_Calendar &window)
{
    // The cast is right only for an interface made by createPageAccessible, so the factory must be
    // installed before Qt first creates an interface for the paint box.
    return static_cast<PageAccessible *>(QAccessible::queryAccessibleInterface(window.paintBox()));
}

QAccessibleInterface *createPageAccessible(const QString &, QObject *object)
{
    auto *box = qobject_cast<QWidget *>(object);
    auto *window = box ? qobject_cast<TForm_Calendar *>(box->window()) : nullptr;
    // Qt offers the factory objects of many kinds. Null for anything but the calendar window's own
    // paint box leaves them to Qt's other factories.
    return window && window->paintBox() == box ? new PageAccessible(box, window) : nullptr;
}

// --- cells

bool CellAccessible::isValid() const
{
    // A cell outlives the layout it was made for, so validity is judged against the present page.
    // A cell in row 5 is valid while its month takes six week rows, invalid once the month at that
    // index takes five, and valid again later. When no weekday names are shown their list is
    // empty, so the header cells are invalid too.
    if (!m_page->form() || m_month >= m_page->monthCount())
        return false;
    const MonthCells c = m_page->cells(m_month);
    if (m_row < 0)
        return m_column < c.dayNames.size();
    if (m_column < 0)
        return m_row < c.weekNumbers.size();
    return m_row < c.weekRows;
}

QWindow *CellAccessible::window() const { return m_page->window(); }

QAccessibleInterface *CellAccessible::parent() const { return m_page->month(m_month); }

QAccessibleInterface *CellAccessible::table() const { return parent(); }

QString CellAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    const MonthCells c = m_page->cells(m_month);
    const QLocale locale;
    if (m_row < 0)
        return locale.dayName(c.dayNameWeekdays[m_column], QLocale::LongFormat);
    if (m_column < 0)
        return strings::FormatLocalized(kWeekId, QString::number(c.weekNumberValues[m_row]));
    // The same row-by-row index as in selectedPosition, reversed: row 2, column 3 is day 17 of the
    // list.
    const QDate day = c.days[m_row * 7 + m_column];
    QString name = locale.toString(day, QLocale::LongFormat);
    const TMonthCalOptions &o = m_page->form()->drawer().Options();
    const QDate month = m_page->form()->pageLayout().months[m_month];
    // Leading and trailing days of the neighbouring months are left out of the highlight, even on
    // a highlighted weekday.
    const bool inMonth = day.year() == month.year() && day.month() == month.month();
    if (inMonth && o.IsHighlighted(day.dayOfWeek()))
        name = strings::FormatLocalized(kHighlightedId, name);
    // Applied after the highlight, so for a day that is both, today's text wraps the name that
    // already carries the highlight's. It also depends on the today mark being switched on and
    // visible, so that speech matches the options.
    if (o.MarkToday && o.TodayElement->Visible && day == QDate::currentDate())
        name = strings::FormatLocalized(kTodayId, name);
    return name;
}

QRect CellAccessible::rect() const
{
    if (!isValid())
        return {};
    const MonthCells c = m_page->cells(m_month);
    const QRect r = m_row < 0 ? c.dayNames[m_column] : m_column < 0 ? c.weekNumbers[m_row] : c.dayRects[m_row * 7 + m_column];
    return m_page->toScreen(r);
}

QAccessible::State CellAccessible::state() const
{
    QAccessible::State s;
    // Headers keep the default state: they can be neither focused nor selected.
    if (m_row < 0 || m_column < 0)
        return s;
    s.focusable = s.selectable = true;
    const auto [m, row, column] = m_page->selectedPosition();
    // A match proves that the window exists, since selectedPosition reports month -1 without one
    // and month() never creates a negative index. form() can therefore be used unchecked inside.
    if (m == m_month && row == m_row && column == m_column) {
        s.selected = true;
        // Selection survives when the window loses activation; focus does not.
        s.focused = m_page->form()->isActiveWindow();
    }
    return s;
}

QList<QAccessibleInterface *> CellAccessible::columnHeaderCells() const
{
    if (m_row < 0 || m_page->cells(m_month).dayNames.isEmpty())
        return {};
    return {m_page->cell(m_month, -1, m_column)};
}

QList<QAccessibleInterface *> CellAccessible::rowHeaderCells() const
{
    if (m_column < 0 || m_page->cells(m_month).weekNumbers.isEmpty())
        return {};
    return {m_page->cell(m_month, m_row, -1)};
}

// --- months

bool MonthAccessible::isValid() const { return m_page->form() && m_month < m_page->monthCount(); }

QWindow *MonthAccessible::window() const { return m_page->window(); }

QAccessibleInterface *MonthAccessible::parent() const { return m_page; }

bool MonthAccessible::hasDayNames() const { return !m_page->cells(m_month).dayNames.isEmpty(); }
bool MonthAccessible::hasWeekNumbers() const { return !m_page->cells(m_month).weekNumbers.isEmpty(); }

int MonthAccessible::rowCount() const { return m_page->cells(m_month).weekRows; }

// Children: the weekday headers, then each week row's number and its seven days.
int MonthAccessible::childCount() const
{
    // With both kinds of header and five week rows this gives 7 + 5 * 8 = 47 children; with
    // neither, 35.
    return (hasDayNames() ? 7 : 0) + rowCount() * (7 + (hasWeekNumbers() ? 1 : 0));
}

QAccessibleInterface *MonthAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    if (hasDayNames()) {
        if (index < 7)
            return m_page->cell(m_month, -1, index);
        index -= 7;
    }
    const int perRow = 7 + (hasWeekNumbers() ? 1 : 0);
    // With week numbers each row has eight children and the number comes first, as column -1.
    // Child 7 becomes index 0, thus row 0, column -1; child 16 becomes 9, thus row 1, column 0.
    const int row = index / perRow, column = index % perRow - (hasWeekNumbers() ? 1 : 0);
    return m_page->cell(m_month, row, column);
}

int MonthAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (int i = 0; i < childCount(); ++i)
        if (this->child(i) == child)
            return i;
    return -1;
}

QAccessibleInterface *MonthAccessible::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i)
        if (child(i)->rect().contains(x, y))
            return child(i);
    return nullptr;
}

QAccessibleInterface *MonthAccessible::cellAt(int row, int column) const
{
    // Rows and columns here count days only, so headers are not reachable by cellAt; they come
    // from child() or from the cells' header lists.
    return row >= 0 && row < rowCount() && column >= 0 && column < 7 ? m_page->cell(m_month, row, column) : nullptr;
}

QString MonthAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    const QDate first = m_page->form()->pageLayout().months[m_month];
    return MonthCaption(first.year(), first.month());
}

QRect MonthAccessible::rect() const
{
    if (!isValid())
        return {};
    const QDate first = m_page->form()->pageLayout().months[m_month];
    const QSize size = m_page->form()->drawer().GetMonthSize(first.year(), first.month());
    // The block's corner comes from the page layout, but its size from the drawer, which works it
    // out for the particular year and month.
    return m_page->toScreen(QRect(m_page->form()->pageLayout().origins[m_month], size));
}

QString MonthAccessible::columnDescription(int column) const
{
    const QAccessibleInterface *header = column >= 0 && column < 7 && hasDayNames() ? m_page->cell(m_month, -1, column) : nullptr;
    return header ? header->text(QAccessible::Name) : QString();
}

QString MonthAccessible::rowDescription(int row) const
{
    const QAccessibleInterface *header = row >= 0 && row < rowCount() && hasWeekNumbers() ? m_page->cell(m_month, row, -1) : nullptr;
    return header ? header->text(QAccessible::Name) : QString();
}

QList<QAccessibleInterface *> MonthAccessible::selectedCells() const
{
    const auto [m, row, column] = m_page->selectedPosition();
    // Just the month that holds the selected day lists it; the others, and all of them when the
    // page does not show the day, return an empty list.
    if (m != m_month)
        return {};
    return {m_page->cell(m, row, column)};
}

} // namespace

void InstallCalendarAccessibility()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(createPageAccessible);
    installed = true;
}

void NotifySelectedDayFocus(TForm_Calendar &window)
{
    // Leaves early when no assistive technology is listening, so no interfaces are built for
    // nobody.
    if (!QAccessible::isActive() || !window.isActiveWindow())
        return;
    PageAccessible *page = pageOf(window);
    QAccessibleInterface *focus = page ? page->focusChild() : nullptr;
    if (!focus)
        return;
    QAccessibleEvent event(focus, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

} // namespace quorvel::calendar
