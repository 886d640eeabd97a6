// quorvelctl format [--zone KEY] [--at TIME] [--locale NAME] FORMAT
// quorvelctl zones
#include "cli/Args.h"
#include "cli/Commands.h"
#include "core/ClockText.h"
#include "core/FormatElements.h"
#include "core/TimeZones.h"
using namespace quorvel::core;

namespace quorvel::cli {

namespace {

const char kFormatUsage[] =
    "Usage: quorvelctl format [--zone KEY] [--at TIME] [--locale NAME] FORMAT\n"
    "\n"
    "Prints the clock text of FORMAT, followed by a newline.\n"
    "  --zone KEY     a zone key name such as \"Tokyo Standard Time\" or an IANA name such as\n"
    "                 Asia/Tokyo, in any case (see 'quorvelctl zones'); without it, the\n"
    "                 computer's own zone\n"
    "  --at TIME      the moment, ISO 8601 in UTC (\"2026-03-04T09:05:00Z\", fractions allowed)\n"
    "                 or @SECONDS since 1970 (\"@1700000000\"), in the years 0001 to 9999;\n"
    "                 without it, now\n"
    "  --locale NAME  a locale such as de_DE; without it, the user's default (LC_ALL, LC_TIME, LANG)\n"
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

} // namespace

int runFormat(const QStringList &args)
{
    if (isHelp(args)) {
        out(QString::fromLatin1(kFormatUsage) + formatWordList() + QString::fromLatin1(kFormatRules));
        return 0;
    }
    ArgReader reader(args);
    std::optional<QString> zone, locale, format;
    std::optional<UtcTime> at;
    QString error;
    while (!reader.atEnd()) {
        const QString a = reader.next();
        if (a == QLatin1String("--zone") || a == QLatin1String("--locale") || a == QLatin1String("--at")) {
            const platform::Result<QString> v = reader.value(a);
            if (!v)
                return usageError(v.status().message);
            if (a == QLatin1String("--zone"))
                zone = *v;
            else if (a == QLatin1String("--locale"))
                locale = *v;
            else if (const auto t = parseUtcTime(*v, &error))
                at = t;
            else
                return usageError(error);
        } else if (a.startsWith(QLatin1String("--")) && a.size() > 2) {
            return usageError(QStringLiteral("unknown option '%1'").arg(platform::visibleText(a)));
        } else if (format) {
            return usageError(QStringLiteral("only one FORMAT is taken (quote it: 'HH:mm dddd')"));
        } else {
            format = a;
        }
    }
    if (!format)
        return usageError(QStringLiteral("FORMAT is missing"));

    std::optional<platform::LocaleFormatter> formatter;
    if (locale) {
        formatter = platform::LocaleFormatter::forName(*locale);
        if (!formatter)
            return usageError(QStringLiteral("unknown locale '%1'").arg(platform::visibleText(*locale)));
    }
    ClockTextEngine ownEngine(formatter.value_or(platform::LocaleFormatter()));
    ClockTextEngine &engine = locale ? ownEngine : defaultClockTextEngine();
    const UtcTime moment = at ? *at : currentUtcTime();
    try {
        QString text;
        if (zone) {
            const int i = findZoneByUserName(*zone);
            if (i < 0)
                return usageError(QStringLiteral("unknown zone key '%1' (see 'quorvelctl zones')").arg(platform::visibleText(*zone)));
            const ZoneInfo z = ZoneAt(i);
            text = engine.format(*format, zoneRulesForYear(i, decodeInstant(moment).wYear), z.keyName, moment);
        } else {
            text = engine.formatLocal(*format, moment);
        }
        out(text + QLatin1Char('\n'));
    } catch (const platform::CpuUsageError &e) {
        err(QStringLiteral("quorvelctl: %1\n").arg(QString::fromUtf8(e.what())));
        return 1;
    }
    return 0;
}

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
