// One iCalendar text read with libical, and its events expanded for a span of days: all-day
// and timed events, RRULE/RDATE/EXDATE recurrences with moved instances (RECURRENCE-ID),
// zones by TZID (the system's zone database first, the file's VTIMEZONE else). Outside text
// is bounded before libical sees it (size, line length, event count), and expansion by
// occurrences and by recurrence steps; what was cut is reported.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace quorvel::events {

struct IcsLimits {
    qsizetype maxBytes = 8 * 1024 * 1024;  // the whole text
    qsizetype maxLineBytes = 64 * 1024;    // one unfolded content line; longer ones are dropped
    int maxEvents = 20000;                 // VEVENTs read; the rest of the text is ignored
    int maxOccurrences = 10000;            // per expansion
    int maxSteps = 200000;                 // recurrence iterator steps per expansion
};

struct EventOccurrence {
    QString summary;
    QString location;
    bool allDay = false;
    // Timed: the instants (end == start for an event without a length). All-day: invalid.
    QDateTime start;
    QDateTime end;
    // The local days it covers, both included (for a timed event, in the local zone).
    QDate firstDay;
    QDate lastDay;
};

// Start order: all-day events from the local midnight of their first day.
bool startsBefore(const EventOccurrence &a, const EventOccurrence &b);

class IcsCalendar {
public:
    // Reads text; problems() says what was cut or could not be read. Never throws.
    explicit IcsCalendar(const QByteArray &text, const IcsLimits &limits = {});
    ~IcsCalendar();
    IcsCalendar(const IcsCalendar &) = delete;
    IcsCalendar &operator=(const IcsCalendar &) = delete;

    const QStringList &problems() const { return m_problems; }
    int eventCount() const { return m_eventCount; }

    // The occurrences that touch the local days first..last (both included), in start order.
    // Problems met (a cap reached, an unknown zone) are added to problems when given. A set
    // cancel flag ends the expansion early.
    QList<EventOccurrence> expand(const QDate &first, const QDate &last, QStringList *problems = nullptr,
                                  const std::atomic_bool *cancel = nullptr) const;

private:
    struct Parsed;
    std::unique_ptr<Parsed> m_parsed;
    IcsLimits m_limits;
    QStringList m_problems;
    int m_eventCount = 0;
};

// The text cut to the limits (lines over maxLineBytes dropped, nothing after the
// maxEvents-th event), with what was cut added to problems.
QByteArray boundedIcsText(const QByteArray &text, const IcsLimits &limits, QStringList &problems);

} // namespace quorvel::events
