// quorvelctl action WORD [--start]: the request of a command word, posted to the running
// program; and what an import tells the running program about the settings it changed.
#include "cli/Commands.h"
#include "cli/RunningProgram.h"

#include "options/ProgramRequests.h"
#include "options/SettingsKeys.h"
#include "platform/RegFile.h"
#include "platform/desktop/SessionWindow.h"
#include "settings/SettingsRoot.h"

#include <QCoreApplication>
#include <QProcess>

namespace quorvel::cli {

namespace {

const QString kUsage = QStringLiteral("usage: quorvelctl action [--start] WORD");
const QString kHelp = QStringLiteral(
    "\n  Posts the request of WORD to the running Quorvel: CONFIG, SHOWCALENDAR, SHOWDESKCLOCK,\n"
    "  ADJUSTDATETIME, SYNCDATETIME, COPYTOCLIPBOARD, SHOWSYNCDIALOG, CHECKFORUPDATES, ABOUT,\n"
    "  CLICK, DBLCLICK or EXIT (any case, one leading '/' or '-' allowed).\n"
    "  --start  when Quorvel is not running, start it with WORD\n"
    "  Exit status: 0 posted (or started), 1 Quorvel is not running, 2 usage error.\n");

bool startProgram(const QString &word)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/quorvel");
    return QProcess::startDetached(program, {word});
}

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

int runAction(const QStringList &args)
{
    bool start = false;
    QStringList words;
    for (const QString &a : args) {
        if (a == QLatin1String("--help")) {
            out(kUsage + kHelp);
            return 0;
        }
        if (a == QLatin1String("--start"))
            start = true;
        else
            words << a;
    }
    if (words.size() != 1)
        return usageError(kUsage);
    const QString &word = words.first();
    const std::optional<quint32> message = actions::CommandWordMessage(word);
    if (!message)
        return usageError(QStringLiteral("'%1' is not a command word").arg(platform::visibleText(word)));
    if (const platform::HWND window = platform::FindWindowA(actions::kMainWindowClass);
        window && platform::PostMessage(window, *message, 0, 0))
        return 0;
    if (start && *message != actions::UM_EXIT) {
        if (startProgram(word))
            return 0;
        err(QStringLiteral("quorvelctl: Quorvel could not be started from %1\n").arg(QCoreApplication::applicationDirPath()));
        return 1;
    }
    err(QStringLiteral("quorvelctl: Quorvel is not running\n"));
    return 1;
}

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

void TouchedSettings::tell() const
{
    if (!m_mask)
        return;
    if (const platform::HWND window = platform::FindWindowA(actions::kMainWindowClass))
        platform::PostMessage(window, actions::UM_SETTINGSCHANGED, m_mask, 0);
}

} // namespace quorvel::cli
