// Small helpers for parsing subcommand arguments.
#pragma once

#include "core/Time.h"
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

// Walks "--name value" and "--flag" options; the rest are positional arguments.
class ArgReader {
public:
    explicit ArgReader(const QStringList &args) : m_args(args) {}

    bool atEnd() const { return m_pos >= m_args.size(); }
    // The next argument; advances.
    QString next() { return m_args.value(m_pos++); }
    // The value after an option name, or a message when it is missing.
    platform::Result<QString> value(const QString &option);

private:
    QStringList m_args;
    qsizetype m_pos = 0;
};

} // namespace quorvel::cli
