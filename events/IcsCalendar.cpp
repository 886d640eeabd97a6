/*
 * Reads iCalendar text with libical and works out which occurrences of its events touch a span of
 * days. The constructor trims the text with boundedIcsText, parses it and keeps pointers to the
 * VEVENTs inside the parsed tree. expand() makes one Expansion per call and walks the events
 * twice: first to note the instances that components with a RECURRENCE-ID replace, then to turn
 * the events into occurrences by their start, rule, RDATEs and EXDATEs. Size, line length, events,
 * rule steps and occurrences are capped, and reaching a cap adds a problem message beside the
 * results.
 */
#include "events/IcsCalendar.h"

#include "events/LogCategory.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace quorvel::events {

namespace {

// libical aborts on its own errors unless told otherwise, and its default is a build choice.
void setUpLibical()
{
    static std::once_flag once;
    // The setting holds for the whole process and has to be made before the first parse; call_once
    // covers calendars built on several threads at once.
    std::call_once(once, [] { icalerror_set_errors_are_fatal(0); });
}

// A zone's VTIMEZONE is expanded by libical up to years ahead; only yearly rules (all that
// real zones use) and a bounded count of observances are accepted, so that a hostile zone
// cannot make that expansion huge.
constexpr int kMaxObservances = 400;

// zoneOf asks this before it uses a zone of the file; a refused zone is tried as a Windows name
// and else read as local time.
bool isBoundedZone(icalcomponent *vtimezone)
{
    int observances = 0;
    for (icalcomponent *c = icalcomponent_get_first_component(vtimezone, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(vtimezone, ICAL_ANY_COMPONENT)) {
        // The count goes up before the test, so 400 observances pass and the 401st refuses the
        // zone.
        if (++observances > kMaxObservances)
            return false;
        for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
            if (icalproperty_get_rrule(p).freq != ICAL_YEARLY_RECURRENCE)
                return false;
        }
        // Explicit dates add to the expansion without any rule, so they have a cap of their own,
        // per observance.
        if (icalcomponent_count_properties(c, ICAL_RDATE_PROPERTY) > kMaxObservances)
            return false;
    }
    return true;
}

// Copies the text, so that occurrences can outlive the parsed tree.
QString text(const char *utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

bool startsWithNoCase(const QByteArray &line, const char *word)
{
    const qsizetype n = qsizetype(qstrlen(word));
    return line.size() >= n && qstrnicmp(line.constData(), word, n) == 0;
}

} // namespace

// Cuts the text down line by line before libical builds a tree of it. Where a calendar was opened,
// the result ends with a closed one, even after a cut.
QByteArray boundedIcsText(const QByteArray &text, const IcsLimits &limits, QStringList &problems)
{
    QByteArray out;
    out.reserve(text.size());
    int events = 0, openEvents = 0, longLines = 0;
    qsizetype lastEventStart = 0;
    bool cut = false, calendarOpened = false, calendarClosed = false;
    qsizetype at = 0;
    while (at < text.size()) {
        // One logical line: a physical line and the continuation lines after it.
        qsizetype end = at;
        do {
            // Each search goes on from the end of the last physical line, so a folded line is
            // taken as one piece; its size below includes the line breaks and leading blanks.
            const qsizetype nl = text.indexOf('\n', end);
            end = nl < 0 ? text.size() : nl + 1;
        } while (end < text.size() && (text[end] == ' ' || text[end] == '\t'));
        const QByteArray line = QByteArray::fromRawData(text.constData() + at, end - at);
        at = end;
        // The whole logical line is skipped, continuations included, so that no half value is left
        // behind.
        if (line.size() > limits.maxLineBytes) {
            ++longLines;
            continue;
        }
        // Sixteen bytes hold the longest word looked for, BEGIN:VCALENDAR with its 15 characters,
        // so long lines need not be trimmed in full.
        const QByteArray head = line.left(16).trimmed();
        if (startsWithNoCase(head, "BEGIN:VEVENT")) {
            // With a limit of 1000, the 1001st BEGIN:VEVENT ends the reading before it is copied
            // to out.
            if (++events > limits.maxEvents) {
                cut = true;
                break;
            }
            ++openEvents;
            lastEventStart = out.size();
        } else if (startsWithNoCase(head, "END:VEVENT")) {
            --openEvents;
        }
        calendarOpened = calendarOpened || startsWithNoCase(head, "BEGIN:VCALENDAR");
        // Tells of the last non-blank line only: blank lines after END:VCALENDAR leave the
        // calendar closed, while another one that begins opens it again.
        if (!head.isEmpty())
            calendarClosed = startsWithNoCase(head, "END:VCALENDAR");
        out += line;
        if (!line.endsWith('\n'))
            out += "\r\n";
    }
    if (openEvents > 0) {
        // libical drops a calendar that ends inside an event: the events before it are kept.
        out.truncate(lastEventStart);
        calendarClosed = false;
    }
    if (calendarOpened && !calendarClosed)
        out += "END:VCALENDAR\r\n";
    if (longLines > 0)
        problems << QStringLiteral("%1 lines longer than %2 bytes were left out").arg(longLines).arg(limits.maxLineBytes);
    if (cut)
        problems << QStringLiteral("only the first %1 events were read").arg(limits.maxEvents);
    else if (openEvents > 0)
        problems << QStringLiteral("the text ends inside an event (cut short?)");
    return out;
}

// The parsed tree and the events in it. The pointers in events belong to root and end with it, so
// they must not be freed one by one.
struct IcsCalendar::Parsed {
    struct Free {
        void operator()(icalcomponent *c) const { icalcomponent_free(c); }
    };
    std::unique_ptr<icalcomponent, Free> root;
    std::vector<icalcomponent *> events;
};

IcsCalendar::IcsCalendar(const QByteArray &bytes, const IcsLimits &limits)
    : m_parsed(std::make_unique<Parsed>()), m_limits(limits)
{
    setUpLibical();
    if (bytes.size() > limits.maxBytes) {
        m_problems << QStringLiteral("larger than %1 bytes, not read").arg(limits.maxBytes);
        return;
    }
    const QByteArray bounded = boundedIcsText(bytes, limits, m_problems);
    // libical reads up to the terminating NUL, which bounded has as a byte array of its own.
    m_parsed->root.reset(icalparser_parse_string(bounded.constData()));
    if (!m_parsed->root) {
        m_problems << QStringLiteral("no iCalendar data found");
        return;
    }
    // One calendar, or several under an XROOT.
    std::vector<icalcomponent *> calendars;
    if (icalcomponent_isa(m_parsed->root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(m_parsed->root.get());
    } else {
        for (icalcomponent *c = icalcomponent_get_first_component(m_parsed->root.get(), ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(m_parsed->root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars.push_back(c);
    }
    int unreadable = 0;
    for (icalcomponent *cal : calendars) {
        // libical marks a line it cannot parse with an X-LIC-ERROR property in the component, so
        // counting these tells how many were lost.
        unreadable += icalcomponent_count_properties(cal, ICAL_XLICERROR_PROPERTY);
        for (icalcomponent *e = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
            unreadable += icalcomponent_count_properties(e, ICAL_XLICERROR_PROPERTY);
            m_parsed->events.push_back(e);
        }
    }
    if (calendars.empty())
        m_problems << QStringLiteral("no iCalendar data found");
    if (unreadable > 0)
        m_problems << QStringLiteral("%1 lines could not be read").arg(unreadable);
    m_eventCount = int(m_parsed->events.size());
}

// Defined after Parsed, so that the member holding it is destroyed where the type is complete.
IcsCalendar::~IcsCalendar() = default;

namespace {

// How a wall-clock time of the file becomes an instant.
struct Zone {
    // Floating means the machine's local time and also stands for a missing or unknown zone.
    // system is set for System only, file for FileZone only.
    enum Kind { Floating, Utc, System, FileZone } kind = Floating;
    QTimeZone system;
    icaltimezone *file = nullptr;  // owned by the parsed calendar
};

// A wall time kept apart from its zone, so that rules repeat by the clock and only instantOf makes
// an instant of the result. Default-made it is all zero, which valid() takes for no time.
struct Moment {
    icaltimetype wall{};  // without a zone: DATE or local wall time in zone
    Zone zone;
    bool valid() const { return !icaltime_is_null_time(wall); }
    bool isDate() const { return wall.is_date; }
};

QDate dateOf(const icaltimetype &t) { return QDate(t.year, t.month, t.day); }

QDateTime instantOf(const icaltimetype &t, const Zone &zone)
{
    const QDate d = dateOf(t);
    const QTime time(t.hour, t.minute, t.second);
    switch (zone.kind) {
    case Zone::Utc:
        return QDateTime(d, time, QTimeZone::utc());
    case Zone::FileZone:
        return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(t, zone.file)), QTimeZone::utc());
    case Zone::System:
    case Zone::Floating:
        break;
    }
    const auto make = [&](const QTime &at) { return zone.kind == Zone::System ? QDateTime(d, at, zone.system) : QDateTime(d, at); };
    if (QDateTime at = make(time); at.isValid())
        return at;
    // A wall time in a spring-forward gap means as long after the day's start as it says,
    // which lands past the gap, as calendars read it (the start itself may be in a gap).
    const int sinceMidnight = QTime(0, 0).secsTo(time);
    // 02:30 on a day when the clocks go from 02:00 to 03:00 is 9000 s after midnight and so comes
    // out as 03:30.
    if (QDateTime at = make(QTime(0, 0)); at.isValid())
        return at.addSecs(sinceMidnight);
    return make(QTime(1, 0)).addSecs(sinceMidnight - 3600);
}

// One expansion's state: the range, the caps and the problems met, once each.
class Expansion {
public:
    Expansion(const QDate &first, const QDate &last, const IcsLimits &limits, const std::atomic_bool *cancel)
        : m_first(first), m_last(last), m_limits(limits), m_cancel(cancel),
          m_from(QDateTime(first, QTime(0, 0)).toUTC()), m_to(QDateTime(last.addDays(1), QTime(0, 0)).toUTC())
    {
    }

    void addEvent(icalcomponent *event, const QMultiHash<QString, qint64> &moved);
    // The key of the instance that starts at the property's time: the day of an all-day
    // one, the instant else; keys of occurrences are alike (keyOf).
    std::optional<qint64> instanceKey(icalproperty *property, icaltimetype wall, icalcomponent *event);
    // Notes the instance that a component with a RECURRENCE-ID replaces.
    void addMoved(icalcomponent *event, QMultiHash<QString, qint64> &moved);
    // Polled between events, rule steps and RDATEs, so a cancel or a full list takes effect within
    // a long series too.
    bool stopped() const { return m_full || (m_cancel && m_cancel->load()); }
    QList<EventOccurrence> take();
    QStringList problems;

private:
    // What the occurrences of one event share. Only one of the lengths counts: days for an all-day
    // start, seconds for a timed one.
    struct Series {
        icalcomponent *event = nullptr;
        QString uid;
        QString summary, location;
        Moment start;
        qint64 seconds = 0;  // timed length
        qint64 days = 1;     // all-day length
    };

    Zone zoneOf(icalproperty *property, icalcomponent *event);
    Moment momentOf(icalproperty *property, icaltimetype wall, icalcomponent *event);
    std::optional<Series> seriesOf(icalcomponent *event);
    EventOccurrence occurrence(const Series &s, const Moment &at) const;
    bool touchesRange(const EventOccurrence &o) const;
    bool beyondRange(const EventOccurrence &o) const;
    void add(const EventOccurrence &o);
    void expandRule(const Series &s, icalproperty *rrule, QSet<qint64> &seen);
    // Occurrences of an event with the same key are one instance, whatever zone they were written
    // in: 09:00 in Paris in winter and 08:00 UTC give the same milliseconds.
    qint64 keyOf(const EventOccurrence &o) const
    {
        return o.allDay ? o.firstDay.toJulianDay() : o.start.toMSecsSinceEpoch();
    }
    void problemOnce(const QString &message)
    {
        if (!problems.contains(message))
            problems << message;
    }

    QDate m_first, m_last;
    IcsLimits m_limits;
    const std::atomic_bool *m_cancel;
    QDateTime m_from, m_to;
    QList<EventOccurrence> m_out;
    QHash<QByteArray, Zone> m_zones;
    int m_steps = 0;
    bool m_full = false;
};

// Tries the zone database, then the VTIMEZONE in the event's calendar, then the Windows names, and
// keeps the first hit. With the database first, a known name gets the system's rules rather than
// those in the file. No TZID, or one that cannot be resolved, means Floating.
Zone Expansion::zoneOf(icalproperty *property, icalcomponent *event)
{
    icalparameter *param = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char *tzid = param ? icalparameter_get_tzid(param) : nullptr;
    if (!tzid || !*tzid)
        return {};
    const QByteArray id(tzid);
    if (const auto it = m_zones.constFind(id); it != m_zones.constEnd())
        return *it;
    Zone z;
    // Exporters put the IANA name behind a prefix of their own ("/example.org/2005_1/Europe/Paris").
    for (QByteArray name = id; !name.isEmpty() && z.kind == Zone::Floating;) {
        // Only names of the zone database: Qt takes any word as a POSIX rule too.
        if (QTimeZone::isTimeZoneIdAvailable(name)) {
            z = {Zone::System, QTimeZone(name), nullptr};
            break;
        }
        // Each round drops the first part: "/example.org/2005_1/Europe/Paris" becomes
        // "2005_1/Europe/Paris", then "Europe/Paris", which the database knows. With no slash left
        // the name becomes empty and the loop ends.
        const qsizetype slash = name.indexOf('/', 1);
        name = slash < 0 ? QByteArray() : name.mid(slash + (name.startsWith('/') ? 0 : 1));
        if (name.startsWith('/'))
            name = name.mid(1);
    }
    if (z.kind == Zone::Floating) {
        icalcomponent *cal = icalcomponent_get_parent(event);
        icaltimezone *file = cal ? icalcomponent_get_timezone(cal, tzid) : nullptr;
        if (file && isBoundedZone(icaltimezone_get_component(file)))
            z = {Zone::FileZone, {}, file};
    }
    if (z.kind == Zone::Floating) {
        if (const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(id); !iana.isEmpty())
            z = {Zone::System, QTimeZone(iana), nullptr};
    }
    if (z.kind == Zone::Floating)
        problemOnce(QStringLiteral("unknown time zone \"%1\", read as local time").arg(QString::fromUtf8(id)));
    // Unknown zones are stored too, so the search is made once per name.
    m_zones.insert(id, z);
    return z;
}

// A time marked as UTC ignores any TZID, and a plain date gets no zone, as a day is not bound to
// one. An unreadable time gives an empty Moment, so callers have to ask valid().
Moment Expansion::momentOf(icalproperty *property, icaltimetype wall, icalcomponent *event)
{
    Moment m;
    if (icaltime_is_null_time(wall) || !icaltime_is_valid_time(wall))
        return m;
    const bool utc = icaltime_is_utc(wall);
    m.zone = utc ? Zone{Zone::Utc, {}, nullptr} : wall.is_date ? Zone{} : zoneOf(property, event);
    m.wall = wall;
    // From here on libical compares and repeats plain wall times; the zone lives on in m.zone.
    m.wall.zone = nullptr;
    return m;
}

std::optional<Expansion::Series> Expansion::seriesOf(icalcomponent *event)
{
    // addMoved does not look at the status, so a cancelled instance still takes its place out of
    // the series while showing nothing itself.
    if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED)
        return std::nullopt;
    icalproperty *dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!dtstart)
        return std::nullopt;
    Series s;
    s.event = event;
    s.summary = text(icalcomponent_get_summary(event));
    s.location = text(icalcomponent_get_location(event));
    s.uid = text(icalcomponent_get_uid(event));
    s.start = momentOf(dtstart, icalproperty_get_dtstart(dtstart), event);
    if (!s.start.valid())
        return std::nullopt;
    icalproperty *dtend = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY);
    icalproperty *duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY);
    if (s.start.isDate()) {
        if (dtend) {
            const icaltimetype e = icalproperty_get_dtend(dtend);
            // DTEND is the day after the last one: 1 May to 3 May is two days, and occurrence()
            // then makes 2 May the last day.
            if (icaltime_is_valid_time(e) && !icaltime_is_null_time(e))
                s.days = dateOf(s.start.wall).daysTo(dateOf(e));
        } else if (duration) {
            s.days = icaldurationtype_as_int(icalproperty_get_duration(duration)) / 86400;
        }
        // An end that is missing, equal to the start or before it still leaves the first day
        // filled.
        s.days = std::max<qint64>(s.days, 1);
    } else {
        // The length is measured between instants, so that start and end may be in different
        // zones: 10:00 in Paris to 10:00 in London is 3600 s.
        const QDateTime begin = instantOf(s.start.wall, s.start.zone);
        if (dtend) {
            const Moment e = momentOf(dtend, icalproperty_get_dtend(dtend), event);
            if (e.valid())
                s.seconds = begin.secsTo(e.isDate() ? QDateTime(dateOf(e.wall), QTime(0, 0)) : instantOf(e.wall, e.zone));
        } else if (duration) {
            s.seconds = icaldurationtype_as_int(icalproperty_get_duration(duration));
        }
        s.seconds = std::max<qint64>(s.seconds, 0);
    }
    return s;
}

// Places the series' length at one start. Timed results are kept in UTC, but their days are those
// of the local zone.
EventOccurrence Expansion::occurrence(const Series &s, const Moment &at) const
{
    EventOccurrence o;
    o.summary = s.summary;
    o.location = s.location;
    o.allDay = at.isDate();
    if (o.allDay) {
        o.firstDay = dateOf(at.wall);
        o.lastDay = o.firstDay.addDays(s.days - 1);
    } else {
        o.start = instantOf(at.wall, at.zone).toUTC();
        o.end = o.start.addSecs(s.seconds);
        // 22:00 to 00:00 is taken to end at 23:59:59.999 and stays on one day. Without length, an
        // event at midnight would slip to the day before by that millisecond, so it takes
        // firstDay.
        o.firstDay = o.start.toLocalTime().date();
        // An event that ends at midnight does not touch the day after.
        o.lastDay = s.seconds > 0 ? o.end.addMSecs(-1).toLocalTime().date() : o.firstDay;
    }
    return o;
}

bool Expansion::touchesRange(const EventOccurrence &o) const
{
    // Days are compared with both ends included: an event of 28 April to 1 May touches a range
    // that begins on 1 May.
    return o.firstDay.isValid() && o.firstDay <= m_last && o.lastDay >= m_first;
}

// Ends a rule's loop, which relies on the iterator giving times in rising order. An invalid day
// counts as beyond, so that the loop does not run on with it.
bool Expansion::beyondRange(const EventOccurrence &o) const { return !o.firstDay.isValid() || o.firstDay > m_last; }

void Expansion::add(const EventOccurrence &o)
{
    // Tested before adding, so a list of exactly maxOccurrences raises no problem; the next one
    // sets m_full, which ends the whole expansion through stopped().
    if (m_out.size() >= m_limits.maxOccurrences) {
        problemOnce(QStringLiteral("more than %1 occurrences in the days asked for; the rest are left out")
                        .arg(m_limits.maxOccurrences));
        m_full = true;
        return;
    }
    m_out << o;
}

// The first wall time from which occurrences may touch the range, a day early for zones.
icaltimetype iterationStart(const QDate &first, qint64 lengthDays, bool isDate)
{
    // A one-hour event has a length of 1 day here, so for a range from 10 May the iteration starts
    // on 7 May.
    const QDate d = first.addDays(-lengthDays - 2);
    icaltimetype t = icaltime_null_time();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    t.is_date = isDate ? 1 : 0;
    return t;
}

// Steps through the rule and adds what touches the range. seen comes in with the instances taken
// out and gains those added, so an RDATE that repeats one adds nothing later.
void Expansion::expandRule(const Series &s, icalproperty *rrule, QSet<qint64> &seen)
{
    const icalrecurrencetype rule = icalproperty_get_rrule(rrule);
    if (rule.freq == ICAL_NO_RECURRENCE)
        return;
    icalrecur_iterator *it = icalrecur_iterator_new(rule, s.start.wall);
    if (!it) {
        problemOnce(QStringLiteral("the recurrence of \"%1\" could not be read").arg(s.summary));
        return;
    }
    const qint64 lengthDays = s.start.isDate() ? s.days : s.seconds / 86400 + 1;
    // Without the jump, a daily series begun ten years ago would spend some 3650 steps of the
    // shared budget before it reached the range.
    const icaltimetype jump = iterationStart(m_first, lengthDays, s.start.isDate());
    // With COUNT the instances must be counted from the first one.
    if (rule.count == 0 && icaltime_compare(jump, s.start.wall) > 0)
        icalrecur_iterator_set_start(it, jump);
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && !stopped();
         t = icalrecur_iterator_next(it)) {
        // One budget for the whole expansion: once spent, later rules stop at once too,
        // while events without a rule still show.
        if (++m_steps > m_limits.maxSteps) {
            problemOnce(QStringLiteral("recurrences were expanded only as far as %1 steps").arg(m_limits.maxSteps));
            break;
        }
        // The iterator gives bare wall times; the series' zone is put back, so that the instant
        // follows that zone's clock on the day.
        const EventOccurrence o = occurrence(s, Moment{t, s.start.zone});
        if (beyondRange(o))
            break;
        if (touchesRange(o) && !seen.contains(keyOf(o))) {
            seen.insert(keyOf(o));
            add(o);
        }
    }
    // Every way out of the loop leads here; a return inside it would leak the iterator.
    icalrecur_iterator_free(it);
}

// An unreadable time gives no key, so the EXDATE or RECURRENCE-ID it came from takes nothing out.
std::optional<qint64> Expansion::instanceKey(icalproperty *property, icaltimetype wall, icalcomponent *event)
{
    const Moment m = momentOf(property, wall, event);
    if (!m.valid())
        return std::nullopt;
    return m.isDate() ? dateOf(m.wall).toJulianDay() : instantOf(m.wall, m.zone).toMSecsSinceEpoch();
}

// The order matters: seen is filled with the instances to leave out before the rule, the start and
// the RDATEs are tested against it.
void Expansion::addEvent(icalcomponent *event, const QMultiHash<QString, qint64> &moved)
{
    const std::optional<Series> s = seriesOf(event);
    if (!s)
        return;
    QSet<qint64> seen;
    const auto single = [&](const Moment &at) {
        const EventOccurrence o = occurrence(*s, at);
        if (touchesRange(o) && !seen.contains(keyOf(o))) {
            seen.insert(keyOf(o));
            add(o);
        }
    };
    // A moved or changed instance stands for itself.
    if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
        // The return is needed: a changed instance that keeps its time has its own key in moved
        // and would take itself out below.
        single(s->start);
        return;
    }
    // Instances taken out count as seen: EXDATEs, and those that components of their own replace.
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        // libical keeps the cursor of this walk inside the event, so nothing called from here may
        // walk the same event's properties.
        if (const auto key = instanceKey(p, icalproperty_get_exdate(p), event))
            seen.insert(*key);
    }
    // QMultiHash keeps the values of one key next to each other, so the walk can end when the key
    // changes.
    for (auto it = moved.constFind(s->uid); it != moved.constEnd() && it.key() == s->uid; ++it)
        seen.insert(it.value());

    if (icalproperty *rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY))
        expandRule(*s, rrule, seen);
    else
        single(s->start);
    for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p && !stopped();
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype r = icalproperty_get_rdate(p);
        // An RDATE holds a time or a period; of a period only the start is used, and the series'
        // own length applies.
        const icaltimetype t = icaltime_is_null_time(r.time) ? r.period.start : r.time;
        // A date among timed starts, or the reverse, is passed over, since the series has a length
        // of one kind only.
        const Moment m = momentOf(p, t, event);
        if (m.valid() && m.isDate() == s->start.isDate())
            single(m);
    }
}

// The key comes from the RECURRENCE-ID, which names the original start, not from the new DTSTART:
// an instance moved from 09:00 to 11:00 takes out the one at 09:00.
void Expansion::addMoved(icalcomponent *event, QMultiHash<QString, qint64> &moved)
{
    icalproperty *rid = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
    if (!rid)
        return;
    if (const auto key = instanceKey(rid, icalproperty_get_recurrenceid(rid), event))
        moved.insert(text(icalcomponent_get_uid(event)), *key);
}

QList<EventOccurrence> Expansion::take()
{
    std::stable_sort(m_out.begin(), m_out.end(), startsBefore);
    // The list is moved out, so an Expansion serves for one call.
    return std::move(m_out);
}

} // namespace

// An all-day event counts from local midnight and so comes before the later events of its first
// day; one that starts at 00:00 ties with it, and the stable sorts leave such pairs in the order
// they came.
bool startsBefore(const EventOccurrence &a, const EventOccurrence &b)
{
    const QDateTime ka = a.allDay ? QDateTime(a.firstDay, QTime(0, 0)) : a.start;
    const QDateTime kb = b.allDay ? QDateTime(b.firstDay, QTime(0, 0)) : b.start;
    return ka < kb;
}

QList<EventOccurrence> IcsCalendar::expand(const QDate &first, const QDate &last, QStringList *problems,
                                           const std::atomic_bool *cancel) const
{
    if (!first.isValid() || !last.isValid() || last < first)
        return {};
    Expansion x(first, last, m_limits, cancel);
    QMultiHash<QString, qint64> moved;  // uid -> instances replaced by components of their own
    // A full pass of its own, because a replacing component may stand before or after its series
    // in the file.
    for (icalcomponent *e : m_parsed->events)
        x.addMoved(e, moved);
    int n = 0;
    for (icalcomponent *e : m_parsed->events) {
        // After a cancel or a full list, the occurrences found so far are still sorted and
        // returned.
        if (x.stopped())
            break;
        x.addEvent(e, moved);
        ++n;
    }
    if (problems)
        *problems += x.problems;
    if (cancel && cancel->load())
        qCDebug(lcEvents) << "expansion cancelled after" << n << "events";
    return x.take();
}

} // namespace quorvel::events
