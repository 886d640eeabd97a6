// The calendar window: one page of months around a selected date, paged with keys, the
// button bar and a popup menu; it remembers its month and position when asked to. At most
// one exists; the program opens it through ShowCalendar.
#pragma once

#include "calendar/CalendarPage.h"
#include "calendar/MonthCalendarDrawer.h"
#include "widgets/ToolWindow.h"

#include <QDate>

#include <array>
#include <memory>

class QAction;
class QMenu;
class QToolButton;

namespace quorvel::calendar {

using options::TCalendarWindowOptions;

class TCalendarDayEvents;

class TForm_Calendar : public widgets::ToolWindow {
    Q_OBJECT
public:
    // The navigation commands of the menu, the keys and the buttons.
    enum Command { cmToday, cmPageUp, cmPageDown, cmMonthUp, cmMonthDown, cmYearUp, cmYearDown, cmCount };

    // Loads the window options from "CalendarWindow".
    TForm_Calendar();
    ~TForm_Calendar() override;

    // Takes a copy of options and prepares the drawer with it, lays the page out, places
    // the window and shows the menu items that the page's kind offers.
    void ApplyOptions(const TCalendarOptions &options);

    QDate selectedDate() const { return m_selected; }
    // Selects date (the current one outside 1601..2999), stores its month in the window
    // options at once and lays the page out again.
    void selectDate(const QDate &date);
    // Runs a command when it is enabled (hidden or not); today always.
    void runCommand(Command command);
    // Whether the command's target lies in 1601..2999.
    bool commandEnabled(Command command) const { return m_enabled[command]; }

    const PageLayout &pageLayout() const { return m_layout; }
    const TMonthCalendarDrawer &drawer() const { return m_drawer; }
    QWidget *paintBox() const { return m_paintBox; }
    // The cells of the page's month at index, in the paint box's coordinates.
    MonthCells monthCells(int index) const;
    TCalendarWindowOptions &calendarWindowOptions() const;
    QMenu *popupMenu() const { return m_menu; }
    // The events marked on the page, their tooltips and the selected day's description.
    TCalendarDayEvents &dayEvents() const { return *m_dayEvents; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void reapplyOptions() override;

private:
    void buildButtonBar();
    void buildMenu();
    int monthsOf(Command command) const;
    void selectDay(int key);  // an arrow key's move of the selected day  // the move of a command, in months
    void layOut();
    QImage renderPage(qreal ratio);

    std::unique_ptr<TCalendarOptions> m_options;
    TMonthCalendarDrawer m_drawer;
    QDate m_selected;
    PageLayout m_layout;
    QWidget *m_bar = nullptr;
    QWidget *m_bevel = nullptr;
    QWidget *m_paintBox = nullptr;
    QMenu *m_menu = nullptr;
    std::array<QAction *, cmCount> m_items{};
    std::array<QToolButton *, cmCount> m_buttons{};  // null for commands without a button
    std::array<bool, cmCount> m_enabled{};
    TCalendarDayEvents *m_dayEvents = nullptr;  // a child of the paint box
};

// Opens the calendar window with the working options of the calendar schema, on the
// remembered month when it is to be remembered. Does nothing while the window exists.
void ShowCalendar();
// Hands the calendar schema's working options to the window when it exists; the caller
// has saved the schema first.
void ApplyCalendarOptions();
// Closes the window when it exists (its position is stored as on any close) and frees it.
void CloseCalendar();
// The window while it exists, else null.
TForm_Calendar *CalendarWindow();

} // namespace quorvel::calendar
