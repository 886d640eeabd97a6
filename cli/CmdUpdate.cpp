// quorvelctl update: the interactive update check without windows, printing what its
// message box would say.
#include "cli/Commands.h"
#include "options/ProgramOptions.h"
#include "platform/VisibleText.h"
#include "settings/SettingsRoot.h"
#include "strings/Localization.h"
#include "update/UpdateCheck.h"

namespace quorvel::cli {

namespace {

const char kUsage[] =
    "Usage: quorvelctl update\n"
    "Asks the update server whether a newer build of Quorvel exists, as \"Check for Updates\"\n"
    "does, through the HTTP proxy of the stored settings when they use one. Prints the\n"
    "announcement of a newer version with its release notes and then the address of the\n"
    "download page, or that this is the latest version; nothing when the server's file says\n"
    "too little. The server is $QUORVEL_UPDATE_SERVER (a base address such as\n"
    "http://127.0.0.1:8080) or the one Quorvel was built with.\n"
    "Exit status: 0 the server answered, 1 no version information could be had (or this\n"
    "build has no update check), 2 usage error.\n";

constexpr int kCheckFailed = 1;

// The server's text as it stands, line by line, with no control character reaching the terminal.
QString printable(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = platform::visibleText(line);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

int runUpdate(const QStringList &args)
{
    if (args == QStringList{QStringLiteral("--help")}) {
        out(QString::fromLatin1(kUsage));
        return 0;
    }
    if (!args.isEmpty())
        return usageError(QStringLiteral("update takes no arguments"));
    const settings::InitReport report = settings::InitializeSettings(settings::InitMode::ReadOnly);
    for (const QString &problem : report.messages)
        err(QStringLiteral("quorvelctl: settings: %1\n").arg(problem));
    if (!update::updateCheckBuiltIn()) {
        // In the chosen language, as the program says it.
        err(QStringLiteral("quorvelctl: %1\n").arg(strings::GetLocalizedString(update::kTextNoUpdateCheck)));
        settings::FinalizeSettings();
        return kCheckFailed;
    }
    const update::UpdateMessage m = update::CheckForUpdates(*settings::Program().WebUpdateOptions, true);
    settings::FinalizeSettings();
    switch (m.kind) {
    case update::UpdateMessage::NewerVersion:
        out(printable(m.text) + QStringLiteral("\n") + m.downloadPage + QLatin1Char('\n'));
        break;
    case update::UpdateMessage::LatestVersion:
        out(m.text + QLatin1Char('\n'));
        break;
    case update::UpdateMessage::Failed:
        err(QStringLiteral("%1\nquorvelctl: %2\n").arg(m.text, platform::visibleText(m.reason)));
        return kCheckFailed;
    case update::UpdateMessage::None:
        break;
    }
    return 0;
}

} // namespace quorvel::cli
