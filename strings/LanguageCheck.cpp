#include "strings/LanguageCheck.h"

#include "core/IniFile.h"
#include "strings/Localization.h"
#include "strings/TextEscapes.h"
#include "strings/TextFormat.h"

namespace quorvel::strings {

namespace {

QString kindsText(const QList<PlaceholderKind> &kinds)
{
    if (kinds.isEmpty())
        return QStringLiteral("none");
    QStringList names;
    for (PlaceholderKind k : kinds)
        names << (k == PlaceholderKind::Integer ? QStringLiteral("number")
                  : k == PlaceholderKind::String ? QStringLiteral("text")
                                                 : QStringLiteral("decimal"));
    return names.join(QStringLiteral(", "));
}

// Why the translation of id is not used, or nothing.
std::optional<QString> problemOf(int id, const QString &translation)
{
    QString decoded;
    try {
        decoded = decodeEscapes(translation);
    } catch (const EscapeError &e) {
        return QString::fromUtf8(e.what());
    }
    const std::optional<QString> builtIn = DefaultLocalizedString(id);
    if (!builtIn)
        return std::nullopt;
    const QList<PlaceholderKind> wanted = placeholderKinds(decodeEscapes(*builtIn));
    const QList<PlaceholderKind> given = placeholderKinds(decoded);
    if (given == wanted)
        return std::nullopt;
    return QStringLiteral("its placeholders (%1) differ from the built-in text's (%2), so the built-in text is used")
        .arg(kindsText(given), kindsText(wanted));
}

} // namespace

platform::Report CheckLanguageFile(const QString &path)
{
    platform::Report report;
    const platform::Result<core::IniFile> loaded = core::IniFile::load(path, kMaxLanguageFileBytes);
    if (!loaded) {
        report.add(loaded.status());
        return report;
    }
    const core::IniFile &ini = *loaded;
    report.messages = ini.encodingProblems(path);
    const QString common = QStringLiteral("Common");
    for (const core::IniFile::Entry &e : ini.entries(common)) {
        bool isId = false;
        const int id = e.key.toInt(&isId, 10);
        if (!isId || id <= 0 || e.value.isEmpty() || !e.valid)
            continue;
        if (const std::optional<QString> problem = problemOf(id, e.value))
            report.add(QStringLiteral("%1:%2: text %3: %4").arg(path).arg(e.line).arg(id).arg(*problem));
    }
    return report;
}

} // namespace quorvel::strings
