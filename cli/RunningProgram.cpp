// What an import tells the running program about the settings it changed: the objects it
// touched are gathered here, in both executables; telling is the helper's (CmdAction.cpp),
// since posting to the session's windows links Qt Gui.
#include "cli/RunningProgram.h"

#include "options/SettingsKeys.h"
#include "platform/desktop/KernelObjects.h"
#include "settings/SettingsRoot.h"
#include "shell/ProcessMessages.h"

namespace quorvel::cli {

namespace {

// Whether a key of the import and a settings object's key are one the other's ancestor:
// then the import may have changed that object. Asked for every key of an import, so it
// allocates nothing.
bool overlaps(const QString &importedPath, const QString &objectPath)
{
    const auto within = [](const QString &path, const QString &ancestor) {
        return path.startsWith(ancestor, Qt::CaseInsensitive)
            && (path.size() == ancestor.size() || path.at(ancestor.size()) == QLatin1Char('\\'));
    };
    return within(importedPath, objectPath) || within(objectPath, importedPath);
}

} // namespace

TouchedSettings::TouchedSettings() : m_names(settings::SettingsObjectNames())
{
    for (QString &name : m_names)
        name.prepend(options::kRootKey);  // once, not for every imported key
}

void TouchedSettings::add(const platform::RegFileKey &key)
{
    // A key that does not meet the settings root meets none of the objects below it.
    if (key.hive != platform::HKEY_CURRENT_USER || !overlaps(key.path, options::kRootKey.chopped(1)))
        return;
    for (int i = 0; i < m_names.size() && i < 32; ++i)
        if (overlaps(key.path, m_names[i]))
            m_mask |= 1u << i;
}

bool programRuns()
{
    // A check that fails for another reason counts as running: the helper then tells it.
    return platform::OpenMutexA(shell::kInstanceMutexName).code != platform::KernelObjectError::NotFound;
}

} // namespace quorvel::cli
