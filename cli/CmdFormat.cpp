// quorvelctl format [--zone KEY] [--at TIME] [--locale NAME] [--follow] [--json] FORMAT
// quorvelctl zones
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/FormatCommand.h"
#include "core/ClockText.h"
#include "core/FormatElements.h"
#include "core/FormatScanner.h"
#include "core/TimeZones.h"
#include "platform/system/TimerSlack.h"

#include <QLoggingCategory>

#include <cerrno>
#include <chrono>
#include <thread>
using namespace quorvel::core;

namespace quorvel::cli {

namespace {

Q_LOGGING_CATEGORY(lcCli, "quorvel.cli", QtWarningMsg)

const char kFormatUsage[] =
    "Usage: quorvelctl format [--zone KEY] [--at TIME] [--locale NAME] [--follow] [--json] FORMAT\n"
    "\n"
    "Prints the clock text of FORMAT, followed by a newline.\n"
    "  --zone KEY     a zone key name such as \"Tokyo Standard Time\" or an IANA name such as\n"
    "                 Asia/Tokyo, in any case (see 'quorvelctl zones'); without it, the\n"
    "                 computer's own zone\n"
    "  --at TIME      the moment, ISO 8601 in UTC (\"2026-03-04T09:05:00Z\", fractions allowed)\n"
    "                 or @SECONDS since 1970 (\"@1700000000\"), in the years 0001 to 9999;\n"
    "                 without it, now\n"
    "  --locale NAME  a locale such as de_DE; without it, the user's default (LC_ALL, LC_TIME, LANG)\n"
    "  --follow       print the text again each time it changes, one flushed line each (a line\n"
    "                 break of FORMAT shows as a space), at the start of each second, or of each\n"
    "                 minute when nothing in FORMAT changes faster; follows a change of the\n"
    "                 computer's zone; ends when its reader goes away\n"
    "  --json         print waybar's custom-module object instead: \"text\", \"tooltip\" (the\n"
    "                 stored tooltip's text) and \"class\" (\"daylight\" or \"standard\")\n"
    "%cpu samples the processor twice, a quarter second apart (with --follow, between lines).\n"
    "\n";
const char kFormatRules[] =
    "Words are runs of letters, digits, % @ _ |; other characters are literal; '...' quotes\n"
    "text; ~ separates words invisibly (\"HH~mm\"); \"~|~\" breaks the line.\n";

// "FORMAT words: ..." from the engine's element table, wrapped within this many columns.
constexpr qsizetype kWordListWidth = 84;

QString formatWordList()
{
    QStringList words;
    for (const FormatElementInfo &e : kFormatElements)
        if (!e.alias && &e != &formatElementInfo(FormatElement::Environment))
            words << e.word.toString();
    words << QStringLiteral("and %1 (an environment variable).")
                 .arg(formatElementInfo(FormatElement::Environment).word)
                 .split(QLatin1Char(' '));
    QString text = QStringLiteral("FORMAT words:");
    qsizetype lineStart = 0;
    for (const QString &word : words) {
        if (text.size() - lineStart + 1 + word.size() > kWordListWidth) {
            text += QLatin1String("\n ");  // with the word's own space, a two-space indent
            lineStart = text.size() - 1;
        }
        text += QLatin1Char(' ') + word;
    }
    return text + QLatin1Char('\n');
}

const char kZonesHelp[] =
    "Usage: quorvelctl zones\n"
    "\n"
    "Lists the time-zone catalogue, westernmost first: display name, key name, bias in\n"
    "minutes (UTC = local standard time + bias), whether the zone has daylight rules and\n"
    "the canonical IANA name of its rules, separated by tabs.\n";

bool isHelp(const QStringList &args)
{
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
}

struct FormatRequest {
    QString format;
    std::optional<QString> zone, locale;
    std::optional<UtcTime> at;
    bool follow = false;
    bool json = false;
};

// Fills r from the arguments; 0, or the status of the usage error it printed.
int parseRequest(const QStringList &args, bool jsonTaken, FormatRequest &r)
{
    ArgReader reader(args);
    std::optional<QString> format;
    QString error;
    while (!reader.atEnd()) {
        const QString a = reader.next();
        if (!reader.isOption()) {
            if (format)
                return usageError(QStringLiteral("only one FORMAT is taken (quote it: 'HH:mm dddd')"));
            format = a;
        } else if (a == QLatin1String("--zone") || a == QLatin1String("--locale") || a == QLatin1String("--at")) {
            const platform::Result<QString> v = reader.value(a);
            if (!v)
                return usageError(v.status().message);
            if (a == QLatin1String("--zone"))
                r.zone = *v;
            else if (a == QLatin1String("--locale"))
                r.locale = *v;
            else if (const auto t = parseUtcTime(*v, &error))
                r.at = t;
            else
                return usageError(error);
        } else if (a == QLatin1String("--follow") || (jsonTaken && a == QLatin1String("--json"))) {
            if (const QString e = reader.flagWithValue(a); !e.isEmpty())
                return usageError(e);
            (a == QLatin1String("--follow") ? r.follow : r.json) = true;
        } else {
            return usageError(QStringLiteral("unknown option '%1'").arg(platform::visibleText(a)));
        }
    }
    if (!format)
        return usageError(QStringLiteral("FORMAT is missing"));
    if (r.follow && r.at)
        return usageError(QStringLiteral("--follow shows the present: it takes no --at"));
    r.format = *format;
    return 0;
}

// Whether a format shows the processor load, which needs two samples.
bool showsCpuLoad(const QString &format)
{
    struct Finder {
        bool found = false;
        void element(FormatElement e, QStringView) { found = found || e == FormatElement::CpuLoad; }
        void lineBreak() {}
        void literal(QStringView) {}
        void quoted(QStringView) {}
    } finder;
    scanFormat(format, finder);
    return finder.found;
}

// The next start of a second (or minute), a millisecond late so that the text read there
// is the new one. Never longer than one step, so that a clock set back cannot stop the lines.
std::chrono::milliseconds untilNextStep(std::chrono::milliseconds step)
{
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    return std::min(step - now % step + 1ms, step);
}

// Writes one line and sends it at once; a reader that went away ends the follower.
void writeFollowedLine(const QByteArray &line)
{
    try {
        outBytes(line);
        flushOut();
    } catch (const OutputError &e) {
        if (e.error == EPIPE)
            throw ReaderGone{};
        throw;
    }
}

// How late a line may come after its second: a bar cannot show the difference, and the
// wakes, most of a follower's cost, become about a fifth cheaper.
constexpr std::chrono::milliseconds kLineSlack{5};

// A line is printed only when it differs from the one before, and flushed at once. A line
// is made once as the bytes written: the presenters' lines hold no CR LF for out() to mend.
int follow(const FormatRequest &r, ClockTextSource &source, const LinePresenter &present)
{
    using namespace std::chrono_literals;
    const auto step = FormatChangeInterval(r.format) == ChangeInterval::EverySecond ? 1000ms : 60000ms;
    // Without the slack a line only costs more: the follower goes on.
    if (const platform::Status<> slack = platform::setTimerSlack(kLineSlack); !slack)
        qCInfo(lcCli) << slack.message;
    QByteArray last;
    for (bool first = true;; first = false) {
        const UtcTime now = currentUtcTime();
        QByteArray line = present(source, source.text(now), now).toLocal8Bit();
        line += '\n';
        if (first || line != last) {
            writeFollowedLine(line);
            last.swap(line);
        }
        std::this_thread::sleep_for(untilNextStep(step));
    }
}

QString plainLine(ClockTextSource &, const QString &text, UtcTime) { return withLineFeeds(text); }

// One line of --follow: the engine's line break shows as a space.
QString followLine(ClockTextSource &, const QString &text, UtcTime)
{
    return QString(text).replace(QLatin1String("\r\n"), QLatin1String(" "));
}

} // namespace

QString withLineFeeds(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")); }

ClockTextSource::ClockTextSource(QString format, std::optional<platform::LocaleFormatter> locale, int zoneIndex)
    : m_format(std::move(format)), m_zone(zoneIndex)
{
    if (m_zone >= 0)  // the computer's zone needs no catalogue
        m_zoneKey = ZoneAt(m_zone).keyName;
    if (locale)
        m_ownEngine.emplace(std::move(*locale));
}

const TIME_ZONE_INFORMATION &ClockTextSource::zoneRules(UtcTime utc)
{
    const int year = decodeInstant(utc.clamped()).wYear;
    if (year != m_rulesYear) {
        m_rules = zoneRulesForYear(m_zone, year);
        m_rulesYear = year;
    }
    return m_rules;
}

QString ClockTextSource::text(UtcTime utc)
{
    // The computer's zone is asked each time: it may change while --follow runs.
    return m_zone >= 0 ? engine().format(m_format, zoneRules(utc), m_zoneKey, utc) : engine().formatLocal(m_format, utc);
}

bool ClockTextSource::daylight(UtcTime utc)
{
    const int year = decodeInstant(utc.clamped()).wYear;
    return IsDaylightTime(m_zone >= 0 ? zoneRules(utc) : localZoneRulesForYear(year), utc);
}

int runFormatWith(const QStringList &args, const LinePresenter *json)
{
    if (isHelp(args)) {
        out(QString::fromLatin1(kFormatUsage) + formatWordList() + QString::fromLatin1(kFormatRules));
        return 0;
    }
    FormatRequest r;
    if (const int status = parseRequest(args, json != nullptr, r))
        return status;
    std::optional<platform::LocaleFormatter> formatter;
    if (r.locale) {
        formatter = platform::LocaleFormatter::forName(*r.locale);
        if (!formatter)
            return usageError(QStringLiteral("unknown locale '%1'").arg(platform::visibleText(*r.locale)));
    }
    int zone = -1;
    if (r.zone && (zone = findZoneByUserName(*r.zone)) < 0)
        return usageError(QStringLiteral("unknown zone key '%1' (see 'quorvelctl zones')").arg(platform::visibleText(*r.zone)));
    ClockTextSource source(r.format, std::move(formatter), zone);
    const LinePresenter present = r.json ? *json : r.follow ? LinePresenter(followLine) : LinePresenter(plainLine);
    try {
        // A load is a difference of two samples: the first a quarter second before the text.
        if (showsCpuLoad(r.format) && !r.at) {
            source.engine().primeCpuUsage();
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        if (r.follow)
            return follow(r, source, present);
        const UtcTime moment = r.at ? *r.at : currentUtcTime();
        out(present(source, source.text(moment), moment) + QLatin1Char('\n'));
    } catch (const platform::CpuUsageError &e) {
        err(QStringLiteral("quorvelctl: %1\n").arg(QString::fromUtf8(e.what())));
        return 1;
    }
    return 0;
}

int runFormat(const QStringList &args) { return runFormatWith(args, nullptr); }

int runZones(const QStringList &args)
{
    if (isHelp(args)) {
        out(QString::fromLatin1(kZonesHelp));
        return 0;
    }
    if (!args.isEmpty())
        return usageError(QStringLiteral("zones takes no arguments"));
    QStringList names;
    FillZoneDisplayList(names);
    QString text;
    for (const QString &name : names) {
        const ZoneInfo z = ZoneAt(FindZoneByDisplayName(name));
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                    .arg(z.displayName, z.keyName)
                    .arg(z.rules.Bias)
                    .arg(z.rules.hasDaylightRules() ? QStringLiteral("daylight") : QStringLiteral("no daylight"),
                         z.ianaName);
    }
    out(text);
    return 0;
}

} // namespace quorvel::cli
