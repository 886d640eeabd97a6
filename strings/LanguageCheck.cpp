#include "strings/LanguageCheck.h"

#include "core/IniFile.h"
#include "strings/Localization.h"

namespace quorvel::strings {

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
        if (const std::optional<QString> problem = checkTranslation(id, e.value).problem)
            report.add(QStringLiteral("%1:%2: text %3: %4").arg(path).arg(e.line).arg(id).arg(*problem));
    }
    return report;
}

} // namespace quorvel::strings
