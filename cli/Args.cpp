#include "cli/Args.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace quorvel::core;

namespace quorvel::cli {

std::optional<UtcTime> parseUtcTime(const QString &text, QString *error)
{
    static const QRegularExpression shape(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(:\d{2}(\.\d+)?)?(Z|[+-]\d{2}:\d{2})$)"));
    QDateTime dt;
    if (shape.match(text).hasMatch()) {
        // Qt reads at most milliseconds: cut longer fractions to three digits.
        QString t = text;
        static const QRegularExpression longFraction(QStringLiteral(R"((\.\d{3})\d+)"));
        t.replace(longFraction, QStringLiteral("\\1"));
        dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    }
    if (!dt.isValid()) {
        if (error)
            *error = QStringLiteral("malformed time '%1' (expected ISO 8601 UTC, e.g. 2026-03-04T09:05:00Z)").arg(text);
        return std::nullopt;
    }
    return utcTimeOf(dt);
}

platform::Result<QString> ArgReader::value(const QString &option)
{
    if (atEnd())
        return platform::Status<>::failure(QStringLiteral("option %1 needs a value").arg(option));
    return next();
}

} // namespace quorvel::cli
