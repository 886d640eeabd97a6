#include "platform/locale/LocaleFormat.h"

#include <QDate>
#include <algorithm>
#include <initializer_list>
#include <QRegularExpression>

namespace quorvel::platform {

namespace {

bool isDateLetter(QChar c) { return c == u'd' || c == u'M' || c == u'y'; }
bool isTimeLetter(QChar c) { return c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't'; }

// Qt's locale formats use Qt's letters: "h" is 12-hour only next to an AM/PM marker
// ("AP", "ap", "A", "a"), "t" is the zone name. This turns one into a Windows picture
// without the zone, which the Windows formats never show.
QString windowsPictureFromQt(const QString &qt)
{
    const bool twelveHour = qt.contains(QLatin1Char('A')) || qt.contains(QLatin1Char('a'));
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < qt.size(); ++i) {
        const QChar c = qt.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
            continue;
        }
        if (quoted) {
            out += c;
            continue;
        }
        if (c == u'A' || c == u'a') {
            if (i + 1 < qt.size() && (qt.at(i + 1) == u'P' || qt.at(i + 1) == u'p'))
                ++i;
            out += QLatin1String("tt");
        } else if (c == u't') {
            while (i + 1 < qt.size() && qt.at(i + 1) == u't')
                ++i;
            while (!out.isEmpty() && out.back() == u' ')
                out.chop(1);
        } else if (c == u'z') {
            // milliseconds: not shown by the Windows formats
            while (!out.isEmpty() && (out.back() == u'.' || out.back() == u','))
                out.chop(1);
        } else if (c == u'h' && !twelveHour) {
            out += QLatin1Char('H');
        } else {
            out += c;
        }
    }
    return out.trimmed();
}

QString withoutSeconds(const QString &picture)
{
    QString out = picture;
    // drop ":ss" / ".ss" with the separator before it
    static const QRegularExpression secs(QStringLiteral("[:.]?s+"));
    out.remove(secs);
    return out;
}

} // namespace

SYSTEMTIME systemTimeOf(const QDateTime &wallClock)
{
    const QDate d = wallClock.date();
    const QTime t = wallClock.time();
    return SYSTEMTIME{uint16_t(d.year()), uint16_t(d.month()), uint16_t(d.dayOfWeek() % 7), uint16_t(d.day()),
                      uint16_t(t.hour()), uint16_t(t.minute()), uint16_t(t.second()), uint16_t(t.msec())};
}

void appendPaddedNumber(QString &out, long long value, int width)
{
    // Digits and fill are built from the end of a local buffer, then appended in one
    // piece: the clock text engine calls this several times a second per clock.
    char16_t buf[64];
    int pos = int(std::size(buf));
    unsigned long long v = value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        buf[--pos] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    const int fillTo = int(std::size(buf)) - std::clamp(width, 0, 40);
    while (pos > fillTo)
        buf[--pos] = u'0';
    if (value < 0)
        buf[--pos] = u'-';
    out.append(reinterpret_cast<const QChar *>(buf + pos), qsizetype(std::size(buf)) - pos);
}

namespace {
// The first of the variables that is set names the locale, as the C library reads them.
QLocale localeFromEnvironment(std::initializer_list<const char *> variables)
{
    for (const char *var : variables) {
        const QString v = qEnvironmentVariable(var);
        if (!v.isEmpty())
            return (v == QLatin1String("C") || v == QLatin1String("POSIX")) ? QLocale::c() : QLocale(v.section(QLatin1Char('.'), 0, 0));
    }
    return QLocale::c();
}
} // namespace

QLocale LocaleFormatter::userDefaultLocale() { return localeFromEnvironment({"LC_ALL", "LC_TIME", "LANG"}); }
QLocale LocaleFormatter::userMessagesLocale() { return localeFromEnvironment({"LC_ALL", "LC_MESSAGES", "LANG"}); }

LocaleFormatter::LocaleFormatter() : LocaleFormatter(userDefaultLocale()) {}

LocaleFormatter::LocaleFormatter(const QLocale &locale)
    : m_locale(locale),
      m_shortDatePicture(windowsPictureFromQt(locale.dateFormat(QLocale::ShortFormat))),
      m_longDatePicture(windowsPictureFromQt(locale.dateFormat(QLocale::LongFormat))),
      m_shortTimePicture(withoutSeconds(windowsPictureFromQt(locale.timeFormat(QLocale::ShortFormat)))),
      m_longTimePicture(windowsPictureFromQt(locale.timeFormat(QLocale::LongFormat)))
{
}

std::optional<LocaleFormatter> LocaleFormatter::forName(const QString &name)
{
    const QString base = name.section(QLatin1Char('.'), 0, 0);
    if (base == QLatin1String("C") || base == QLatin1String("POSIX"))
        return LocaleFormatter(QLocale::c());
    const QLocale l(base);
    // Qt falls back to "C" for names it does not know.
    if (base.isEmpty() || l.language() == QLocale::C)
        return std::nullopt;
    return LocaleFormatter(l);
}

QString LocaleFormatter::formatDate(const SYSTEMTIME &t, QStringView picture) const
{
    QString out;
    append(out, t, picture, Mode::Date);
    return out;
}

QString LocaleFormatter::formatTime(const SYSTEMTIME &t, QStringView picture) const
{
    QString out;
    append(out, t, picture, Mode::Time);
    return out;
}



QString LocaleFormatter::shortDate(const SYSTEMTIME &t) const { return formatDate(t, m_shortDatePicture); }
QString LocaleFormatter::longDate(const SYSTEMTIME &t) const { return formatDate(t, m_longDatePicture); }
QString LocaleFormatter::shortTime(const SYSTEMTIME &t) const { return formatTime(t, m_shortTimePicture); }
QString LocaleFormatter::longTime(const SYSTEMTIME &t) const { return formatTime(t, m_longTimePicture); }

void LocaleFormatter::append(QString &out, const SYSTEMTIME &t, QStringView picture, Mode mode) const
{
    const qsizetype n = picture.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = picture[i];
        if (c == u'\'') {
            // Quoted text; "''" inside a quote stands for one quote.
            ++i;
            while (i < n) {
                if (picture[i] == u'\'') {
                    if (i + 1 < n && picture[i + 1] == u'\'') {
                        out += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += picture[i++];
            }
            continue;
        }
        const bool field = mode == Mode::Date ? isDateLetter(c) : isTimeLetter(c);
        if (!field) {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && picture[j] == c)
            ++j;
        const int count = int(j - i);
        bool genitive = false;
        if (c == u'M' && count >= 3) {
            // next to a day number: the nearest field on either side is "d" or "dd"
            auto dayNumberAt = [&](qsizetype from, int step) {
                for (qsizetype k = from; k >= 0 && k < n; k += step) {
                    const QChar x = picture[k];
                    if (isDateLetter(x)) {
                        qsizetype a = k, b = k;
                        while (a - 1 >= 0 && picture[a - 1] == x) --a;
                        while (b + 1 < n && picture[b + 1] == x) ++b;
                        return x == u'd' && b - a + 1 <= 2;
                    }
                    if (x == u'\'')
                        return false;
                }
                return false;
            };
            genitive = dayNumberAt(i - 1, -1) || dayNumberAt(j, 1);
        }
        appendField(out, t, c.unicode(), count, genitive);
        i = j;
    }
}

void LocaleFormatter::appendField(QString &out, const SYSTEMTIME &t, char16_t letter, int count, bool genitive) const
{
    switch (letter) {
    case u'd':
        if (count <= 2)
            appendPaddedNumber(out, t.wDay, count);
        else
            out += m_locale.dayName(t.wDayOfWeek == 0 ? 7 : t.wDayOfWeek,
                                    count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        break;
    case u'M':
        if (count <= 2)
            appendPaddedNumber(out, t.wMonth, count);
        else {
            // A month name beside a day number takes the form that goes with it ("4 de març");
            // alone, short or long, it is the standalone form ("març").
            const QLocale::FormatType form = count == 3 ? QLocale::ShortFormat : QLocale::LongFormat;
            out += genitive ? m_locale.monthName(t.wMonth, form) : m_locale.standaloneMonthName(t.wMonth, form);
        }
        break;
    case u'y':
        if (count <= 2)
            appendPaddedNumber(out, t.wYear % 100, count);
        else
            appendPaddedNumber(out, t.wYear, 4);
        break;
    case u'H':
        appendPaddedNumber(out, t.wHour, std::min(count, 2));
        break;
    case u'h': {
        const int h = t.wHour % 12;
        appendPaddedNumber(out, h == 0 ? 12 : h, std::min(count, 2));
        break;
    }
    case u'm':
        appendPaddedNumber(out, t.wMinute, std::min(count, 2));
        break;
    case u's':
        appendPaddedNumber(out, t.wSecond, std::min(count, 2));
        break;
    case u't': {
        const QString marker = t.wHour < 12 ? m_locale.amText() : m_locale.pmText();
        out += count == 1 ? marker.left(1) : marker;
        break;
    }
    default:
        break;
    }
}

} // namespace quorvel::platform
