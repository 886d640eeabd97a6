// Measures and paints one month block of the calendar (caption, weekday header, ISO week
// numbers, day grid) onto a painter the caller supplies. Font, pen and metrics are made
// once per Prepare; the drawer never fills a background.
#pragma once

#include "options/CalendarOptions.h"

#include <QBrush>
#include <QDate>
#include <QFont>
#include <QLocale>
#include <QList>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace quorvel::events {
struct EventsSnapshot;
}

namespace quorvel::calendar {

using options::TMonthCalElementOptions;
using options::TMonthCalFontOptions;
using options::TZintOptions;
using options::TMonthCalOptions;

// The font sizes the drawer draws at: a stored size of 0 or 65535 points draws at the
// nearest of them.
constexpr int kMinFontPoints = 1;
constexpr int kMaxFontPoints = 144;

// Where the parts of one month block lie, in the painter's coordinates: what the block
// paints and what a screen reader reads as its table.
struct MonthCells {
    QRect caption;               // null without a caption
    QList<QRect> dayNames;       // the weekday header in week order; empty when hidden
    QList<int> dayNameWeekdays;  // 1 (Monday) .. 7 for each header cell
    QList<QRect> weekNumbers;    // one per week row; empty when hidden
    QList<int> weekNumberValues; // the ISO week of each week row
    QList<QDate> days;           // 7 per week row, in week order; days of other months too
    QList<QRect> dayRects;
    int weekRows = 0;
};

// A month block's caption: the standalone month name and the year.
QString MonthCaption(int year, int month);

class TMonthCalendarDrawer {
public:
    // Size classes of a block: as many rows as the month needs, or four, five, six rows.
    enum SizeClass { scOwnRows = 0, scFourRows = 1, scFiveRows = 2, scSixRows = 3 };

    TMonthCalendarDrawer();
    virtual ~TMonthCalendarDrawer();
    TMonthCalendarDrawer(const TMonthCalendarDrawer &) = delete;
    TMonthCalendarDrawer &operator=(const TMonthCalendarDrawer &) = delete;

    // Takes a copy of options (with ColorsFromTheme, coloured from the application's palette
    // now) and builds the font and metrics; false (not ready) for none.
    bool Prepare(const TMonthCalOptions *options);
    bool Ready() const { return m_ready; }
    // Whether blocks are mirrored: week numbers on the right, days from right to left. Taken
    // from the application's layout direction at Prepare.
    bool Mirrored() const { return m_mirrored; }
    // The weekday names the header shows: the short ones, or the narrow ones where the
    // widest short name does not fit a cell.
    QLocale::FormatType DayNameFormat() const;
    const TMonthCalOptions &Options() const { return *m_options; }

    // 4 x average character width + 4, text height + 4; 0 when not ready. Cells are one
    // pixel apart.
    int CellWidth() const;
    int CellHeight() const;

    // Sizes of a block; (-1, -1) when not ready.
    QSize GetMonthSize(int year, int month) const;  // for the month's own week rows
    QSize GetMaxMonthSize() const;                  // six rows, stored at Prepare
    QSize SizeForRows(int sizeClass) const;         // classes other than 1..3 count as six rows

    // Paints the block of year/month with its top-left corner at (left, top). today marks
    // its cell when it lies in this month. Nothing outside the years 1601..2999.
    void DrawMonth(int year, int month, const QDate &today, int sizeClass, int top, int left, QPainter &g);
    // The cells DrawMonth paints for the same arguments; empty when not ready or outside
    // 1601..2999.
    MonthCells CellsOfMonth(int year, int month, int sizeClass, int top, int left) const;

    // The events whose days DrawMonth marks: a holiday source's colour as the day's text, the
    // other sources' colours as a bar along the cell's foot. Null for none; the snapshot
    // must outlive its use here.
    void SetEvents(const events::EventsSnapshot *events) { m_events = events; }
    const events::EventsSnapshot *Events() const { return m_events; }
    // The day of this month whose cell holds point, for a block drawn at (left, top); none
    // outside the month's own days.
    std::optional<QDate> DayAt(int year, int month, int sizeClass, int top, int left, const QPoint &point) const;

protected:
    virtual void FreeResources();

private:
    void DrawCellText(QPainter &g, const QRect &cell, int color, const QString &text);
    void DrawDayMarks(QPainter &g, const QRect &cell, const QDate &day);
    QRect Cell(int x, int y) const;
    int WeekStart() const { return int(m_options->WeekStartsOn); }

    std::unique_ptr<TMonthCalOptions> m_options;
    QFont m_font;
    QBrush m_brush;  // one brush, recoloured before each use
    bool m_ready = false;
    bool m_mirrored = false;
    QSize m_maxMonthSize{-1, -1};
    int m_averageCharWidth = 0;
    int m_textHeight = 0;
    const events::EventsSnapshot *m_events = nullptr;
};

} // namespace quorvel::calendar
