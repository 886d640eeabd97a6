// quorvelctl entry point: dispatches to the subcommand named by the first argument.
#include "cli/Commands.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstring>

namespace quorvel::cli {

void out(const QString &text)
{
    const QByteArray b = text.toLocal8Bit();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

void err(const QString &text)
{
    const QByteArray b = text.toLocal8Bit();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

int usageError(const QString &message)
{
    err(QStringLiteral("quorvelctl: %1\nTry 'quorvelctl --help'.\n").arg(message));
    return 2;
}

} // namespace quorvel::cli

using namespace quorvel::cli;

static void printUsage()
{
    int n = 0;
    const Command *cmds = commands(n);
    QString text = QStringLiteral("Usage: quorvelctl COMMAND [OPTIONS]\n\nCommands:\n");
    for (int i = 0; i < n; ++i)
        text += QStringLiteral("  %1%2\n").arg(QString::fromLatin1(cmds[i].name).leftJustified(10), QString::fromUtf8(cmds[i].summary));
    text += QStringLiteral("\n'quorvelctl COMMAND --help' explains one command.\n");
    out(text);
}

int main(int argc, char **argv)
{
    // Rendering and font metrics work without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printUsage();
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    int n = 0;
    const Command *cmds = commands(n);
    for (int i = 0; i < n; ++i)
        if (name == QLatin1String(cmds[i].name))
            return cmds[i].run(args);
    return usageError(QStringLiteral("unknown command '%1'").arg(name));
}
