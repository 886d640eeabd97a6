// The calendar window's events: the stored sources loaded for the page's months on a worker,
// handed to the window's drawer to mark the days, a tooltip on a day that lists its events,
// and the selected day's list as the page's accessible description for keyboard users.
#pragma once

#include "events/EventCalendar.h"

#include <QDate>
#include <QObject>

#include <functional>
#include <optional>

class QWidget;

namespace quorvel::calendar {

class TMonthCalendarDrawer;
struct PageLayout;

class TCalendarDayEvents : public QObject {
    Q_OBJECT
public:
    // page is the painted page's widget (its tooltips and description), layout and selected
    // what it shows at the moment.
    TCalendarDayEvents(QWidget *page, TMonthCalendarDrawer &drawer, std::function<const PageLayout &()> layout,
                       std::function<QDate()> selected);

    // Loads the events of the page's months again (from the stored sources).
    void PageChanged();
    // Fetches every subscription anew.
    void Refresh() { m_calendar.refreshNow(); }
    // The day under a point of the page; none between blocks and on other months' days.
    std::optional<QDate> DayAt(const QPoint &point) const;
    // The events of day, one a line (empty without any).
    QString DayText(const QDate &day) const;
    const events::EventCalendar &Calendar() const { return m_calendar; }

signals:
    void updated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void describeSelected();

    QWidget *m_page;
    TMonthCalendarDrawer &m_drawer;
    std::function<const PageLayout &()> m_layout;
    std::function<QDate()> m_selected;
    events::EventCalendar m_calendar;
};

} // namespace quorvel::calendar
