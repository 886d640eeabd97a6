// The entry point of quorvelctl and of quorvelctl-helper: dispatches to the subcommand named
// by the first argument. quorvelctl hands the commands it does not link over to the helper.
#include "cli/Commands.h"
#include "platform/locale/LocaleFormat.h"
#include "platform/system/DataFolder.h"
#include "platform/system/ProgramExec.h"
#include "strings/Localization.h"

#ifdef QUORVELCTL_HELPER
#include "platform/desktop/DesktopPlatform.h"
#include "platform/secrets/Keyring.h"

#include <QGuiApplication>
#endif
#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quorvel::cli {

void outBytes(const QByteArray &bytes)
{
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
        throw OutputError{errno};
}

// Lines on stdout end with LF: the engine's CR LF belongs to the clipboard and the drawers.
void out(const QString &text) { outBytes(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).toLocal8Bit()); }

void flushOut()
{
    errno = 0;
    if (std::fflush(stdout) != 0)
        throw OutputError{errno};
}

void err(const QString &text)
{
    const QByteArray b = text.toLocal8Bit();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

QString peopleText(int id)
{
    // Only texts for people come here, so that a command's output for scripts never loads
    // a language file nor changes with one.
    if (!strings::StringsInitialised()) {
        strings::InitDefaultStrings();
        if (const auto language = strings::languageForLocale(platform::LocaleFormatter::userMessagesLocale()))
            strings::LoadLanguageFile(strings::LanguageFilePath(*language));
    }
    return strings::GetLocalizedString(id);
}

int usageError(const QString &message)
{
    err(QStringLiteral("quorvelctl: %1\n%2\n").arg(message, peopleText(kTryHelpText)));
    return 2;
}

} // namespace quorvel::cli

using namespace quorvel::cli;

namespace quorvel::cli {
int runVersion(const QStringList &args);
}

static QString usageText()
{
    int n = 0;
    const Command *cmds = commands(n);
    // The synopsis's words are typed as they are; "Usage:" lines them up in any language.
    const QString usage = peopleText(kUsageText);
    QString text = QStringLiteral("%1 quorvelctl COMMAND [OPTIONS]\n%2 quorvelctl -h|--help | -V|--version\n\n%3\n")
                       .arg(usage, QString(usage.size(), QLatin1Char(' ')), peopleText(kCommandsText));
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("  %1%2\n").arg(QString::fromLatin1(cmds[i].name).leftJustified(10), peopleText(cmds[i].summaryText));
    text += QLatin1Char('\n') + peopleText(kUsageNotesText) + QLatin1Char('\n');
    return text;
}

namespace {

const Command *findCommand(const QString &name)
{
    int n = 0;
    const Command *cmds = commands(n);
    for (int i = 0; i < n; ++i)
        if (name == QLatin1String(cmds[i].name))
            return &cmds[i];
    return nullptr;
}

// Qt warns on stderr when a session has no runtime folder, which is common for root and
// in scripts; it says nothing about what the command did, so it is left out.
void filterMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int outputFailed(int error)
{
    err(QStringLiteral("quorvelctl: cannot write the output: %1\n").arg(QString::fromLocal8Bit(std::strerror(error ? error : EIO))));
    return 2;
}

// What a command printed must have reached its reader: a full disk or a closed pipe
// is a failure, never a success with a cut text.
int finishOutput(int status)
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    return outputFailed(errno);
}

// Runs a command; a write to stdout that fails ends it (OutputError) with status 2.
template <class Run>
int guarded(Run run)
{
    try {
        return finishOutput(run());
    } catch (const OutputError &e) {
        return outputFailed(e.error);
    } catch (const ReaderGone &) {
        return 0;
    }
}

#ifndef QUORVELCTL_HELPER
// The helper of this installation: beside quorvelctl in a build tree, in the private folder
// once installed.
QString helperPath() { return quorvel::platform::installFolders().privateParts + QStringLiteral("/quorvelctl-helper"); }

// Returns only when the helper cannot be started: 127 when it is missing, else 126, as
// shells and env(1) report a program they cannot run.
int runInHelper(char **argv)
{
    const QString path = helperPath();
    const int error = quorvel::platform::replaceProcess(path, argv);
    err(QStringLiteral("quorvelctl: cannot run \"%1\": %2\n").arg(path, QString::fromLocal8Bit(std::strerror(error))));
    return error == ENOENT ? 127 : 126;
}
#endif

std::unique_ptr<QCoreApplication> makeApplication(Needs needs, int &argc, char **argv)
{
#ifdef QUORVELCTL_HELPER
    if (needs == Needs::Drawing) {
        // Drawing never needs a display: a dead DISPLAY or a desktop's platform choice
        // must not stop a picture.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto app = std::make_unique<QGuiApplication>(argc, argv);
        quorvel::platform::installDesktopPlatform();
        return app;
    }
#else
    Q_UNUSED(needs);
#endif
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(filterMessages);
    const Command *cmd = argc > 1 ? findCommand(QString::fromLocal8Bit(argv[1])) : nullptr;
    // The option that makes the helper run a command is looked for before "--" only.
    bool helperOption = false;
    for (int i = 2; cmd && cmd->helperOption && i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        helperOption = helperOption || std::strcmp(argv[i], cmd->helperOption) == 0;
#ifndef QUORVELCTL_HELPER
    if (cmd && (!cmd->run || helperOption))
        return runInHelper(argv);
#endif
    // quorvelctl has no helperRun; the helper runs it for a command handed over by its option,
    // or at run time when the command has no such option.
    const bool useHelperRun = cmd && cmd->helperRun && (helperOption || !cmd->helperOption);
    int (*const run)(const QStringList &) = useHelperRun ? cmd->helperRun : cmd ? cmd->run : nullptr;
    const std::unique_ptr<QCoreApplication> app =
        makeApplication(useHelperRun ? cmd->helperNeeds : cmd ? cmd->needs : Needs::Core, argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        err(usageText());
        return 2;
    }
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))
        return guarded([&] {
            out(usageText());
            return 0;
        });
    if (args.first() == QLatin1String("--version") || args.first() == QLatin1String("-V"))
        return guarded([&] { return runVersion({}); });
    const QString name = args.takeFirst();
    if (!cmd)
        return usageError(QStringLiteral("unknown command '%1'").arg(quorvel::platform::visibleText(name)));
#ifndef QUORVELCTL_HELPER
    try {
        return guarded([&] { return run(args); });
    } catch (const HandToHelper &) {
        return runInHelper(argv);
    }
#else
    const int status = guarded([&] { return run(args); });
    // A secret the command sealed moves into the keyring in the background: the keyring gets
    // its time to answer before the process ends.
    quorvel::platform::settleKeyringCalls(quorvel::platform::kKeyringTimeout);
    return status;
#endif
}
