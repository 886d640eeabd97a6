// One page of the calendar window: which months it shows around the selected date, where
// each month block goes, and the painted page (background, blocks, gaps, margins).
#pragma once

#include "options/CalendarOptions.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>

#include <optional>

class QPainter;

namespace quorvel::calendar {

using options::TCalendarOptions;

class TMonthCalendarDrawer;

// The date moved by n months, its day clamped to the target month's length.
QDate MoveByMonths(const QDate &date, int months);

struct MonthPage {
    QDate first;     // the 1st of the page's first month
    int count = 1;   // months on the page
};
// The months a page shows for the selected date; an unknown MonthsInCal counts as custom.
MonthPage PageOfMonths(const TCalendarOptions &options, const QDate &selected);

struct PageLayout {
    int columns = 1;
    int rows = 1;
    QList<QDate> months;    // the 1st of each month, in page order
    QList<QPoint> origins;  // top-left corner of each month block
    QSize size;             // the painted area: blocks, 10 px gaps, 8 px margins
};
// Lays the page out with a prepared drawer. A MonthsInDisplayRow below 1 lays out as 1.
PageLayout LayoutPage(const TMonthCalendarDrawer &drawer, const TCalendarOptions &options, const QDate &selected);

// The first and the last day of the page's months.
QDate FirstDayOfPage(const PageLayout &layout);
QDate LastDayOfPage(const PageLayout &layout);

// The day of a month block under point (page coordinates); none between blocks and on the
// days of neighbouring months.
std::optional<QDate> DayAtPoint(const TMonthCalendarDrawer &drawer, const PageLayout &layout, const QPoint &point);

// Fills the area with the background element's colour (the button face colour when that
// element is hidden) and draws every month block of the layout, marking today.
void PaintPage(QPainter &g, TMonthCalendarDrawer &drawer, const PageLayout &layout, const QDate &today);
// The painted page on an ARGB image of the layout's size times ratio (a screen's device
// pixel ratio), which the image carries: text and lines are drawn at that resolution.
QImage RenderPage(TMonthCalendarDrawer &drawer, const PageLayout &layout, const QDate &today, qreal ratio = 1);

} // namespace quorvel::calendar
