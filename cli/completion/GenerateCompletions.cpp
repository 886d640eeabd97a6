// quorvelctl-completions QUORVELCTL OUT_DIR: writes the bash, zsh and fish completions of
// quorvelctl from the --help texts of the built binary, so that they offer what it lists.
#include "cli/completion/CompletionModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSaveFile>

#include <cstdio>

namespace {

// Runs the program and returns what it printed to stdout. A failed start, a run over 30 seconds, a
// crash or a non-zero status ends the whole process with 1. As main asks for all help texts before
// it writes, no script is then written from partial texts.
QString help(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "quorvelctl-completions: %s %s failed\n", qPrintable(program), qPrintable(args.join(' ')));
        std::exit(1);
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool write(const QString &path, const QString &text)
{
    // QSaveFile writes to a temporary file and puts it in place at commit(), so after a failure an
    // existing script keeps its old content.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit())
        return true;
    std::fprintf(stderr, "quorvelctl-completions: cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: quorvelctl-completions QUORVELCTL OUT_DIR\n");
        return 2;
    }
    // Refers into args, which lives until main returns.
    const QString &program = args[1];
    const QString usage = help(program, {QStringLiteral("--help")});
    QMap<QString, QString> commandHelp;
    using namespace quorvel::cli::completion;
    // Two passes: the first reads only the usage text to learn the command names, the second
    // combines it with the help text of each.
    const Model commandsOnly = modelFromHelp(usage, {});
    for (const QString &command : commandsOnly.commands)
        commandHelp[command] = help(program, {command, QStringLiteral("--help")});
    const Model model = modelFromHelp(usage, commandHelp);
    // Checked before any writing, so a usage text in which no commands are found does not replace
    // good scripts with empty ones.
    if (model.commands.isEmpty()) {
        std::fprintf(stderr, "quorvelctl-completions: %s --help lists no commands\n", qPrintable(program));
        return 1;
    }
    const QString out = args[2] + QLatin1Char('/');
    // The first failure stops the chain; scripts written before it stay.
    const bool ok = write(out + QStringLiteral("quorvelctl.bash"), bashScript(model))
                    && write(out + QStringLiteral("_quorvelctl"), zshScript(model))
                    && write(out + QStringLiteral("quorvelctl.fish"), fishScript(model));
    return ok ? 0 : 1;
}
