/*
 * Connects the event calendar with the painted page. PageChanged starts a load for the dates the
 * page covers; when the calendar reports an update, the drawer gets the new snapshot, the page
 * repaints and the accessible description is rewritten. Tooltips are answered from the same
 * snapshot by an event filter on the page. Layout and selected day are asked for through callbacks
 * at each use, so they are never stale copies.
 */
#include "calendar/CalendarDayEvents.h"

#include "calendar/CalendarPage.h"
#include "calendar/MonthCalendarDrawer.h"
#include "options/EventSourceOptions.h"
#include "options/ProgramOptions.h"
#include "settings/SettingsRoot.h"

#include <QHelpEvent>
#include <QTextDocument>
#include <QLocale>
#include <QToolTip>
#include <QWidget>

namespace quorvel::calendar {

// The page becomes the QObject parent and so owns this object. The drawer is held by reference and
// must stay alive as long as updates can arrive.
TCalendarDayEvents::TCalendarDayEvents(QWidget *page, TMonthCalendarDrawer &drawer,
                                       std::function<const PageLayout &()> layout, std::function<QDate()> selected)
    : QObject(page), m_page(page), m_drawer(drawer), m_layout(std::move(layout)), m_selected(std::move(selected))
{
    m_page->installEventFilter(this);
    connect(&m_calendar, &events::EventCalendar::updated, this, [this] {
        m_drawer.SetEvents(&m_calendar.snapshot());
        m_page->update();
        describeSelected();
        // Emitted last, so that listeners find the drawer and the description already renewed.
        emit updated();
    });
}

void TCalendarDayEvents::PageChanged()
{
    auto sources = options::TZintOptions::CreateAt<options::TEventSourcesOptions>(options::HKEY_CURRENT_USER,
                                                                                  options::kEventSourcesKey);
    sources->Load();
    const auto web = options::TZintOptions::Create<options::TWebUpdateOptions>();
    // Before the settings are initialized there is no program configuration to copy, and web stays
    // as Create made it.
    if (settings::SettingsInitialized())
        web->Assign(*settings::Program().WebUpdateOptions);
    const PageLayout &layout = m_layout();
    m_calendar.load(events::loadRequest(*sources, *web, FirstDayOfPage(layout), LastDayOfPage(layout)));
    // Renews the date at once; the events of a newly loaded range follow with the updated signal.
    describeSelected();
}

std::optional<QDate> TCalendarDayEvents::DayAt(const QPoint &point) const
{
    return DayAtPoint(m_drawer, m_layout(), point);
}

QString TCalendarDayEvents::DayText(const QDate &day) const
{
    const events::EventsSnapshot &s = m_calendar.snapshot();
    // Both ends are included. A day outside the loaded range, for instance while the snapshot
    // still covers an earlier page, gives an empty text.
    if (!s.first.isValid() || day < s.first || day > s.last)
        return {};
    return s.describe(day);
}

void TCalendarDayEvents::describeSelected()
{
    const QDate day = m_selected();
    const QString events = DayText(day);
    const QString date = QLocale().toString(day, QLocale::LongFormat);
    m_page->setAccessibleDescription(events.isEmpty() ? date : date + QLatin1Char('\n') + events);
}

bool TCalendarDayEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_page || event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const std::optional<QDate> day = DayAt(help->pos());
    // The day's events, and below them what could not be read, so that a missing event is explained.
    QStringList parts;
    if (day && !DayText(*day).isEmpty())
        parts << QLocale().toString(*day, QLocale::LongFormat) + QLatin1Char('\n') + DayText(*day);
    // Added whether or not the pointer is over a day, so problems can be read anywhere on the
    // page.
    if (!m_calendar.snapshot().problems.isEmpty())
        parts << m_calendar.snapshot().problems.join(QLatin1Char('\n'));
    const QString text = parts.join(QStringLiteral("\n\n"));
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // Event texts come from outside: always escaped, never read as markup (pictures, links).
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpacePre), m_page);
    }
    // Handled in both cases, so the tooltip event does not go on to the page widget itself.
    return true;
}

} // namespace quorvel::calendar
