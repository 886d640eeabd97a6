/*
 * Measures, draws and hit-tests the grid of a single month. Prepare must succeed first: it copies
 * the options, resolves the font and fixes the cell size from which every other measure follows.
 * CellsOfMonth then computes all rectangles and dates of a block, and both DrawMonth and DayAt
 * work from its result, so what is drawn and what is hit agree. One brush is shared by the drawing
 * methods, which set its colour before each use.
 */
#include "calendar/MonthCalendarDrawer.h"

#include "calendar/CalendarColors.h"
#include "calendar/CalendarMath.h"
#include "events/EventSources.h"
#include "platform/desktop/SystemAppearance.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <algorithm>

namespace quorvel::calendar {

namespace {

// Values without a case of their own, scOwnRows among them, count as six rows; CellsOfMonth
// therefore tests for scOwnRows itself.
int rowsOfClass(int sizeClass)
{
    switch (sizeClass) {
    case TMonthCalendarDrawer::scFourRows:
        return 4;
    case TMonthCalendarDrawer::scFiveRows:
        return 5;
    default:
        return 6;
    }
}

int classOfRows(int rows)
{
    return rows <= 4 ? TMonthCalendarDrawer::scFourRows
                     : rows == 5 ? TMonthCalendarDrawer::scFiveRows : TMonthCalendarDrawer::scSixRows;
}
} // namespace

QString MonthCaption(int year, int month)
{
    // The standalone form is the one languages use for a month name without a day. QString::number
    // writes the year without a group separator.
    return QLocale().standaloneMonthName(month, QLocale::LongFormat) + QLatin1Char(' ') + QString::number(year);
}

TMonthCalendarDrawer::TMonthCalendarDrawer() : m_options(TZintOptions::Create<TMonthCalOptions>()) {}

TMonthCalendarDrawer::~TMonthCalendarDrawer() = default;

// Returns the drawer to the unprepared state, in which sizes are -1 and no cells are produced. The
// copied options are left as they are.
void TMonthCalendarDrawer::FreeResources()
{
    m_font = QFont();
    m_brush = QBrush();
    m_averageCharWidth = m_textHeight = 0;
    m_maxMonthSize = QSize(-1, -1);
    m_ready = false;
}

bool TMonthCalendarDrawer::Prepare(const TMonthCalOptions *options)
{
    // Done before the null test, so a call without options leaves the drawer unprepared rather
    // than on its old settings.
    FreeResources();
    if (!options)
        return false;
    m_options->CopyFrom(*options);
    // Works on the drawer's own copy, so the caller's options are not given the theme's colours.
    ApplyThemeColors(*m_options, QGuiApplication::palette());
    const TMonthCalFontOptions &f = *m_options->Font;
    m_font = QFont(f.TypefaceName);
    m_font.setPointSize(std::clamp(int(f.FontSize), kMinFontPoints, kMaxFontPoints));
    m_font.setBold(f.Bold);
    m_font.setItalic(f.Italic);
    const QFontMetrics metrics(m_font);
    m_averageCharWidth = metrics.averageCharWidth();
    m_textHeight = metrics.height();
    m_brush = QBrush(Qt::black, Qt::SolidPattern);
    m_mirrored = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    // Must be set before SizeForRows, which returns -1 by -1 while the drawer is not ready.
    m_ready = true;
    m_maxMonthSize = SizeForRows(scSixRows);
    return true;
}

// An average character of 6 pixels gives cells 4 * 6 + 4 = 28 wide; a text height of 15 gives 19.
int TMonthCalendarDrawer::CellWidth() const { return m_ready ? 4 * m_averageCharWidth + 4 : 0; }
int TMonthCalendarDrawer::CellHeight() const { return m_ready ? m_textHeight + 4 : 0; }

QSize TMonthCalendarDrawer::SizeForRows(int sizeClass) const
{
    if (!m_ready)
        return QSize(-1, -1);
    const int w = rowsOfClass(sizeClass);
    const int cap = m_options->CaptionElement->Visible ? 1 : 0;
    const int dn = m_options->DayNameElements->Visible ? 1 : 0;
    const int wn = m_options->WeekNumberElements->Visible ? 1 : 0;
    const bool vertical = m_options->WeeksLayout == TMonthCalOptions::wlVertical;
    const int columns = vertical ? w + dn : 7 + wn;
    const int rows = vertical ? 7 + wn + cap : w + dn + cap;
    // Cells are one pixel apart, with none after the last: 7 columns of 28 take 7 * 29 - 1 = 202
    // pixels, and a week number column makes it 231.
    return QSize(columns * (CellWidth() + 1) - 1, rows * (CellHeight() + 1) - 1);
}

QSize TMonthCalendarDrawer::GetMonthSize(int year, int month) const
{
    if (!m_ready)
        return QSize(-1, -1);
    return SizeForRows(classOfRows(WeekRowsInMonth(year, month, WeekStart())));
}

QSize TMonthCalendarDrawer::GetMaxMonthSize() const { return m_ready ? m_maxMonthSize : QSize(-1, -1); }

QRect TMonthCalendarDrawer::Cell(int x, int y) const { return QRect(x, y, CellWidth(), CellHeight()); }

void TMonthCalendarDrawer::DrawCellText(QPainter &g, const QRect &cell, int color, const QString &text)
{
    // Leaves the painter's pen changed; DrawMonth restores it at its end.
    m_brush.setColor(platform::colorFromValue(color));
    g.setPen(QPen(m_brush, 1));
    g.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, text);
}

MonthCells TMonthCalendarDrawer::CellsOfMonth(int year, int month, int sizeClass, int top, int left) const
{
    MonthCells cells;
    // Returns before any row is set; DrawMonth takes a weekRows of 0 as nothing to draw.
    if (!m_ready || !IsDateInRange(QDate(year, month, 1)))
        return cells;
    const TMonthCalOptions &o = *m_options;
    const bool vertical = o.WeeksLayout == TMonthCalOptions::wlVertical;
    const bool cap = o.CaptionElement->Visible, dn = o.DayNameElements->Visible, wn = o.WeekNumberElements->Visible;
    // The size class can add rows but never cut weeks off: a five-week month asked for as four
    // rows keeps five, and asked for as six gets a sixth with the next month's days.
    const int weekRows = std::max(sizeClass == scOwnRows ? 0 : rowsOfClass(sizeClass), WeekRowsInMonth(year, month, WeekStart()));
    const int cw = CellWidth() + 1, ch = CellHeight() + 1;
    const int start = std::clamp(WeekStart(), 0, 6);
    cells.weekRows = weekRows;

    // The corner of the day grid, past the caption and whichever headings lie above or left of it.
    // Vertical weeks put day names at the left and week numbers on top; horizontal weeks do the
    // reverse.
    const int x0 = vertical ? left + (dn ? cw : 0) : left + (wn ? cw : 0);
    const int y0 = vertical ? top + (cap ? ch : 0) + (wn ? ch : 0) : top + (cap ? ch : 0) + (dn ? ch : 0);
    // Positions in the week count from 1, so a month whose 1st is at position 3 starts its grid
    // two days earlier, with days of the month before.
    const qint64 first = JulianDay(year, month, 1) - PositionInWeek(year, month, 1, WeekStart()) + 1;
    for (qint64 j = first; j < first + 7 * weekRows; ++j) {
        const CivilDate d = FromJulianDay(j);
        const int c = PositionInWeek(d.year, d.month, d.day, WeekStart()) - 1;
        const int r = int((j - first) / 7);
        // Vertical weeks swap the roles: the week picks the column and the weekday the row.
        const int x = vertical ? x0 + r * cw : x0 + c * cw;
        const int y = vertical ? y0 + c * ch : y0 + r * ch;
        cells.days.append(QDate(d.year, d.month, d.day));
        cells.dayRects.append(Cell(x, y));
    }
    if (dn) {
        for (int i = 0; i < 7; ++i) {
            const int x = vertical ? left : left + (wn ? cw : 0) + i * cw;
            const int y = vertical ? top + (cap ? ch : 0) + (wn ? ch : 0) + i * ch : top + (cap ? ch : 0);
            cells.dayNames.append(Cell(x, y));
            // Weekdays run from 1 for Monday to 7 for Sunday, as QLocale expects. A start of 6
            // gives 7 for the first cell and 1 for the second.
            cells.dayNameWeekdays.append((i + start) % 7 + 1);
        }
    }
    if (wn) {
        for (int r = 0; r < weekRows; ++r) {
            // ISO weeks begin on Monday, so the number is that of the Monday inside the row. With
            // a start of 6 the row opens on Sunday and its Monday is 7 - 6 = 1 day later.
            const qint64 monday = first + 7 * r + (start != TMonthCalOptions::dowMonday ? 7 - start : 0);
            const CivilDate d = FromJulianDay(monday);
            const int x = vertical ? left + (dn ? cw : 0) + r * cw : left;
            const int y = vertical ? top + (cap ? ch : 0) : top + (cap ? ch : 0) + (dn ? ch : 0) + r * ch;
            cells.weekNumbers.append(Cell(x, y));
            cells.weekNumberValues.append(IsoWeekNumber(d.year, d.month, d.day));
        }
    }
    if (cap) {
        // The caption spans the whole block, including the gaps between cells, and so needs no
        // mirroring.
        const int k = vertical ? weekRows + (dn ? 1 : 0) : 7 + (wn ? 1 : 0);
        cells.caption = QRect(left, top, k * CellWidth() + k - 1, CellHeight());
    }
    if (m_mirrored) {
        // Mirrored inside the block: what was at its left edge is at its right edge.
        const int right = left + SizeForRows(classOfRows(weekRows)).width() - 1;
        // Lists keep their order, so days[i] still belongs to dayRects[i]. With left 8 and width
        // 202, right is 209: a cell from 8 to 35 moves to 8 + 209 - 35 = 182 and ends at 209.
        const auto mirror = [&](QList<QRect> &rects) {
            for (QRect &r : rects)
                r.moveLeft(left + right - r.right());
        };
        mirror(cells.dayRects);
        mirror(cells.dayNames);
        mirror(cells.weekNumbers);
    }
    return cells;
}

QLocale::FormatType TMonthCalendarDrawer::DayNameFormat() const
{
    if (!m_ready)
        return QLocale::ShortFormat;
    const QFontMetrics metrics(m_font);
    const QLocale locale;
    // One name too wide for a cell switches all seven to the narrow form, so the headings stay
    // uniform.
    for (int day = 1; day <= 7; ++day)
        if (metrics.horizontalAdvance(locale.dayName(day, QLocale::ShortFormat)) > CellWidth())
            return QLocale::NarrowFormat;
    return QLocale::ShortFormat;
}

void TMonthCalendarDrawer::DrawMonth(int year, int month, const QDate &today, int sizeClass, int top, int left,
                                     QPainter &g)
{
    const MonthCells cells = CellsOfMonth(year, month, sizeClass, top, left);
    if (cells.weekRows == 0)
        return;
    const TMonthCalOptions &o = *m_options;

    g.save();
    g.setFont(m_font);
    g.setRenderHint(QPainter::TextAntialiasing);

    // Days, with today's cell filled first; a holiday source colours the day's number, the
    // other sources mark its foot.
    const bool todayHere = o.MarkToday && o.TodayElement->Visible && today.year() == year && today.month() == month;
    for (qsizetype i = 0; i < cells.days.size(); ++i) {
        const QDate &d = cells.days[i];
        const QRect &cell = cells.dayRects[i];
        // A neighbouring block may also show today among its leading or trailing days; todayHere
        // limits the fill to the block of today's own month.
        if (todayHere && d == today) {
            m_brush.setColor(platform::colorFromValue(o.TodayElement->Color));
            g.fillRect(cell, m_brush);
        }
        const bool inMonth = d.year() == year && d.month() == month;
        const TMonthCalElementOptions &element =
            !inMonth ? *o.LastMonthElements
                     : o.IsHighlighted(IsoWeekday(d.year(), d.month(), d.day())) ? *o.HighlightElements : *o.BaseElements;
        // Days of neighbouring months get neither holiday colours nor marks, and without an event
        // source no day does.
        const std::optional<int> holiday = inMonth && m_events ? m_events->holidayColor(d) : std::nullopt;
        if (element.Visible)
            DrawCellText(g, cell, holiday.value_or(element.Color), QString::number(d.day()));
        // Independent of the element's visibility, so a day whose number is hidden still shows its
        // marks.
        if (inMonth && m_events)
            DrawDayMarks(g, cell, d);
    }

    const QLocale locale;
    const QLocale::FormatType dayNames = DayNameFormat();
    for (qsizetype i = 0; i < cells.dayNames.size(); ++i)
        DrawCellText(g, cells.dayNames[i], o.DayNameElements->Color, locale.dayName(cells.dayNameWeekdays[i], dayNames));
    for (qsizetype r = 0; r < cells.weekNumbers.size(); ++r)
        DrawCellText(g, cells.weekNumbers[r], o.WeekNumberElements->Color, QString::number(cells.weekNumberValues[r]));

    // The rectangle stays null when the caption is switched off.
    if (!cells.caption.isNull()) {
        m_brush.setColor(platform::colorFromValue(o.CaptionElement->Color));
        g.setPen(QPen(m_brush, 1));
        g.drawText(cells.caption, Qt::AlignCenter | Qt::TextSingleLine, MonthCaption(year, month));
    }
    g.restore();
}

std::optional<QDate> TMonthCalendarDrawer::DayAt(int year, int month, int sizeClass, int top, int left,
                                                 const QPoint &point) const
{
    const MonthCells cells = CellsOfMonth(year, month, sizeClass, top, left);
    for (qsizetype i = 0; i < cells.days.size(); ++i) {
        const QDate &d = cells.days[i];
        // A date shown in two blocks is found only in that of its own month. A point on the
        // one-pixel line between cells finds nothing.
        if (d.year() == year && d.month() == month && cells.dayRects[i].contains(point))
            return d;
    }
    return std::nullopt;
}

// A bar along the foot of the cell, split among the sources with events that day.
void TMonthCalendarDrawer::DrawDayMarks(QPainter &g, const QRect &cell, const QDate &day)
{
    // The caller has to make sure that m_events is set, as DrawMonth does.
    const QList<int> colors = m_events->markColors(day);
    if (colors.isEmpty())
        return;
    // At least two pixels: a cell 19 high gets 2, one of 32 gets 4.
    const int height = std::max(2, cell.height() / 8);
    const int width = cell.width() - 4;
    for (qsizetype i = 0; i < colors.size(); ++i) {
        // Both edges come from the full width, so rounding leaves no gaps: 24 pixels among 5
        // colours split at 4, 9, 14 and 19, and the last bar ends at 24.
        const int x0 = cell.left() + 2 + int(width * i / colors.size());
        const int x1 = cell.left() + 2 + int(width * (i + 1) / colors.size());
        m_brush.setColor(platform::colorFromValue(colors[i]));
        g.fillRect(QRect(x0, cell.bottom() - height + 1, x1 - x0, height), m_brush);
    }
}

} // namespace quorvel::calendar
