/*
 * Turns a form resource into widget texts: its "Common" section is read as property path = text
 * id, each id is looked up in the string table and the text found is handed to setPropertyByPath.
 */
#include "widgets/ComponentLocalization.h"

#include "core/IniFile.h"
#include "resources/Resources.h"
#include "widgets/PropertyPath.h"
#include "strings/Localization.h"

#include <QGuiApplication>

using namespace quorvel::resources;

using namespace quorvel::core;

namespace quorvel::widgets {

void ApplyLanguageDirection(const QLocale &messagesLocale)
{
    QGuiApplication::setLayoutDirection(strings::InterfaceLayoutDirection(messagesLocale));
}

bool LocalizeComponent(QObject *root, const QString &resourceName)
{
    return strings::LanguageFileLoaded() && ApplyFormResource(root, resourceName);
}

bool ApplyFormResource(QObject *root, const QString &resourceName)
{
    if (!strings::StringsInitialised())
        return false;
    const QString common = QStringLiteral("Common");
    const IniFile form = IniFile::parse(resourceText(resourceName));
    if (!form.hasSection(common))
        return false;
    for (const IniFile::Entry &e : form.entries(common)) {
        bool isId = false;
        const int id = e.value.toInt(&isId, 10);
        // A value such as "12a", "0" or "-3" is skipped, and the entries after it still apply.
        if (!isId || id <= 0)
            continue;
        const QString text = strings::GetLocalizedString(id);
        if (!text.isEmpty())
            setPropertyByPath(root, e.key, text);
    }
    // True says only that the section was walked: a path that matched nothing is not reported.
    return true;
}

} // namespace quorvel::widgets
