// Small helpers for parsing subcommand arguments.
#pragma once

#include "time/Time.h"
#include "platform/Status.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quorvel::cli {

// ISO 8601 UTC time ("2026-03-04T09:05:00Z", fractional seconds allowed; an explicit
// offset such as "+01:00" is converted), or "@SECONDS" since the Unix epoch (negative and
// fractions allowed). Nothing, with a message, when malformed or outside the calendar's
// years (0001 to 9999).
std::optional<core::UtcTime> parseUtcTime(const QString &text, QString *error);

// words joined by ", " for a help text, wrapped at 80 columns: the first line goes on from
// column, the next ones begin with indent. The shell completions read such lists from the
// help texts ("NAME is one of: ...").
QString wrappedList(const QStringList &words, qsizetype column, const QString &indent);

// Walks a command's arguments as GNU tools take them: "--name value" and "--name=value",
// flags, and "--", after which every argument is positional ("-" alone is positional too,
// the name of standard input or output).
class ArgReader {
public:
    explicit ArgReader(const QStringList &args) : m_args(args) {}

    bool atEnd() const
    {
        return m_pos >= m_args.size() || (!m_optionsEnded && m_pos + 1 == m_args.size() && m_args[m_pos] == QLatin1String("--"));
    }
    // The next argument, "--" skipped; of "--name=value", the "--name". Advances.
    QString next();
    // Whether the argument next() returned is an option (a name that begins with "-").
    bool isOption() const { return m_isOption; }
    // The value of the option next() returned: its "=value", else the argument after it; a
    // message when it has none.
    platform::Result<QString> value(const QString &option);
    // A message when the flag next() returned came with "=value"; empty otherwise.
    QString flagWithValue(const QString &flag) const;

private:
    QStringList m_args;
    qsizetype m_pos = 0;
    bool m_optionsEnded = false;
    bool m_isOption = false;
    std::optional<QString> m_inlineValue;
};

} // namespace quorvel::cli
