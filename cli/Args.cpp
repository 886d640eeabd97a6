/*
 * Turns command-line text into moments and option values, and lays out word lists for help texts.
 * parseUtcTime picks a reader by the first character; either reader returns nothing for bad text,
 * and parseUtcTime alone checks the range and words the messages. ArgReader is a cursor: next()
 * sets the option flag and inline value that isOption(), value() and flagWithValue() answer from,
 * so ask them before calling next() again.
 */
#include "cli/Args.h"

#include "platform/VisibleText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <utility>

using namespace quorvel::core;

namespace quorvel::cli {

namespace {

// The Unix epoch as a day count.
constexpr UtcTime kUnixEpoch = UtcTime::encode(1970, 1, 1);

// "2026-03-04T09:05:00Z" or "2026-03-04T10:05:00+01:00", fractions allowed; nothing when
// malformed or not a calendar date.
std::optional<UtcTime> isoTime(const QString &text)
{
    // The pattern insists on Z or an offset, because Qt reads a time without one as local. It
    // checks digits only: month 13 passes here and is stopped by isValid() below.
    static const QRegularExpression shape(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(:\d{2}(\.\d+)?)?(Z|[+-]\d{2}:\d{2})$)"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    // Qt reads at most milliseconds: cut longer fractions to three digits.
    QString t = text;
    static const QRegularExpression longFraction(QStringLiteral(R"((\.\d{3})\d+)"));
    t.replace(longFraction, QStringLiteral("\\1"));
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        return std::nullopt;
    return utcTimeOf(dt);
}

// "@1700000000" or "@-86400.5": seconds since the Unix epoch, as date -d takes them.
// Too many digits to count give a moment beyond every range.
std::optional<UtcTime> unixTime(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral(R"(^@-?\d+(\.\d+)?$)"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const double seconds = QStringView(text).mid(1).toDouble();
    return kUnixEpoch + Days(seconds / 86400.0);
}

QString isoText(UtcTime t) { return dateTimeOf(t).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'")); }

// Rounds down, not towards zero: half a second before 1970 gives -1, not 0.
qint64 unixSeconds(UtcTime t) { return qint64(std::floor((t - kUnixEpoch).count() * 86400.0)); }

} // namespace

std::optional<UtcTime> parseUtcTime(const QString &text, QString *error)
{
    const std::optional<UtcTime> t = text.startsWith(QLatin1Char('@')) ? unixTime(text) : isoTime(text);
    if (!t) {
        if (error)
            *error = QStringLiteral("malformed time '%1' (expected ISO 8601 UTC, e.g. 2026-03-04T09:05:00Z, "
                                    "or @SECONDS since 1970)")
                         .arg(platform::visibleText(text));
        return std::nullopt;
    }
    // An offset can move a written year out of range: 0001-01-01T00:00:00+01:00 is an hour before
    // the year 0001 in UTC.
    if (!(*t >= UtcTime::first() && *t <= UtcTime::last())) {
        if (error)
            *error = QStringLiteral("time '%1' is out of range (from %2 to %3, or @%4 to @%5)")
                         .arg(platform::visibleText(text), isoText(UtcTime::first()), isoText(UtcTime::last()))
                         .arg(unixSeconds(UtcTime::first()))
                         .arg(unixSeconds(UtcTime::last()));
        return std::nullopt;
    }
    return t;
}

QString ArgReader::next()
{
    QString a = m_args.value(m_pos++);
    // Drops the first "--" only: of "-- -- -x", the second "--" and "-x" both come back as
    // positional.
    if (!m_optionsEnded && a == QLatin1String("--")) {
        m_optionsEnded = true;
        a = m_args.value(m_pos++);
    }
    m_isOption = !m_optionsEnded && a.size() > 1 && a.startsWith(QLatin1Char('-'));
    m_inlineValue.reset();
    // Splits at the first '=', so "--zone=a=b" gives "--zone" and "a=b". "--=x" has no name and
    // stays whole, as does "-x=1".
    if (const qsizetype eq = a.indexOf(QLatin1Char('=')); m_isOption && a.startsWith(QLatin1String("--")) && eq > 2) {
        m_inlineValue = a.mid(eq + 1);
        a.truncate(eq);
    }
    return a;
}

platform::Result<QString> ArgReader::value(const QString &option)
{
    // Taking the value out makes a second call read the following argument. "--zone=" yields an
    // empty value, not a missing one.
    if (m_inlineValue)
        return *std::exchange(m_inlineValue, std::nullopt);
    if (atEnd())
        return platform::Status<>::failure(QStringLiteral("option %1 needs a value").arg(option));
    // The argument is taken even when it begins with '-', as "--at @-5" or a negative number may
    // need.
    return m_args.value(m_pos++);
}

QString ArgReader::flagWithValue(const QString &flag) const
{
    return m_inlineValue ? QStringLiteral("option %1 takes no value").arg(flag) : QString();
}

QString wrappedList(const QStringList &words, qsizetype column, const QString &indent)
{
    QString text;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString word = words[i] + (i + 1 < words.size() ? QStringLiteral(",") : QString());
        // The comma belongs to the word and the 1 is the space: at column 70, nine characters end
        // at 80 and stay, ten wrap. The first word never wraps.
        if (i > 0 && column + 1 + word.size() > 80) {
            text += QLatin1Char('\n') + indent;
            column = indent.size();
        } else if (i > 0) {
            text += QLatin1Char(' ');
            ++column;
        }
        text += word;
        column += word.size();
    }
    return text;
}

} // namespace quorvel::cli
