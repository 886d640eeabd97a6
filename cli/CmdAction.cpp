// quorvelctl action WORD [--start]: the request of a command word, posted to the running
// program; quorvelctl menu: its menu at the pointer; and what an import tells it about the
// settings it changed.
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/RunningProgram.h"

#include "options/ProgramRequests.h"
#include "platform/system/DataFolder.h"
#include "platform/desktop/SessionWindow.h"

#include <QProcess>

namespace quorvel::cli {

namespace {

const QString kUsage = QStringLiteral("usage: quorvelctl action [--start] WORD");
// runAction puts the word list at %1 and measures the text before it on that line to wrap the
// list, so a change to that wording must be made there too.
const char kHelp[] =
    "\n"
    "Posts the request of WORD to the running Quorvel (any case, one leading '/' or '-'\n"
    "allowed). WORD is one of: %1.\n"
    "  --start  when Quorvel is not running, start it with WORD\n"
    "Exit status: 0 posted (or started), 1 Quorvel is not running, 2 usage error.\n";

// The program of this installation, never one found through PATH.
QString programPath() { return platform::installFolders().programs + QStringLiteral("/quorvel"); }

} // namespace

// Reads all arguments before acting, so --start may stand before or after the word. The word is
// looked up before the window is sought, so a wrong word is a usage error whether or not the
// program runs.
int runAction(const QStringList &args)
{
    bool start = false;
    QStringList words;
    for (const QString &a : args) {
        if (a == QLatin1String("--help")) {
            // The prefix is 26 characters long, so the list's first line has 54 columns left of
            // the 80.
            const QString words = wrappedList(actions::CommandWords(), qstrlen("allowed). WORD is one of: "), QString());
            out(kUsage + QString::fromLatin1(kHelp).arg(words));
            return 0;
        }
        // Whatever else begins with '-' is kept as a word, since a command word may carry a
        // leading '-'. A mistyped option then fails the count or the lookup below.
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
    // A failed post is treated like a missing window and goes on to the start below.
    if (const platform::HWND window = platform::FindWindowA(actions::kMainWindowClass);
        window && platform::PostMessage(window, *message, 0, 0))
        return 0;
    // An exit request never starts the program just to end it; it reports "not running" and
    // returns 1.
    if (start && *message != actions::UM_EXIT) {
        const QString program = programPath();
        // The new process gets the word as typed, not the message number. The call does not wait
        // for it, so 0 means launched, not carried out.
        if (QProcess::startDetached(program, {word}))
            return 0;
        err(QStringLiteral("quorvelctl: Quorvel could not be started as %1\n").arg(program));
        return 1;
    }
    err(QStringLiteral("quorvelctl: Quorvel is not running\n"));
    return 1;
}

int runMenu(const QStringList &args)
{
    static const QString usage = QStringLiteral("usage: quorvelctl menu");
    // Help is given only when it is the sole argument; "--help x" is a usage error here, unlike in
    // runAction.
    if (args == QStringList{QStringLiteral("--help")}) {
        out(usage + QStringLiteral("\n\nPops the running Quorvel's menu up where the pointer is, as a right click on\n"
                                   "its clock does: for a panel's right-click command.\n"
                                   "Exit status: 0 asked, 1 Quorvel is not running, 2 usage error.\n"));
        return 0;
    }
    if (!args.isEmpty())
        return usageError(usage);
    if (const platform::HWND window = platform::FindWindowA(actions::kMainWindowClass);
        window && platform::PostMessage(window, actions::UM_MENUATPOINTER, 0, 0))
        return 0;
    err(QStringLiteral("quorvelctl: Quorvel is not running\n"));
    return 1;
}

// Sends the whole mask in one message, and none when it is zero. The caller learns nothing of a
// missing window or a failed post.
void TouchedSettings::tell() const
{
    if (!m_mask)
        return;
    if (const platform::HWND window = platform::FindWindowA(actions::kMainWindowClass))
        platform::PostMessage(window, actions::UM_SETTINGSCHANGED, m_mask, 0);
}

} // namespace quorvel::cli
