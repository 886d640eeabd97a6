#include "platform/system/Environment.h"

#include <cstdlib>

namespace quorvel::platform {

std::optional<QString> environmentVariable(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('=')))
        return std::nullopt;
    const char *v = std::getenv(name.toLocal8Bit().constData());
    if (!v)
        return std::nullopt;
    return QString::fromLocal8Bit(v);
}

QString expandEnvironmentStrings(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('%'), i);
        if (open < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        const qsizetype close = text.indexOf(QLatin1Char('%'), open + 1);
        if (close < 0) {
            out += QStringView(text).mid(open);
            break;
        }
        const QString name = text.mid(open + 1, close - open - 1);
        if (const auto value = environmentVariable(name)) {
            out += *value;
            i = close + 1;
        } else {
            // Unknown name: keep the first "%" and rescan from the second, as Windows does.
            out += QStringView(text).mid(open, close - open);
            i = close;
        }
    }
    return out;
}

} // namespace quorvel::platform
