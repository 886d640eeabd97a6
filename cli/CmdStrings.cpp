// quorvelctl strings [--language FILE] ID...: prints localised texts, one a line.
#include "cli/Commands.h"
#include "strings/Localization.h"

#include <QFileInfo>

namespace quorvel::cli {

namespace {

const char kUsage[] =
    "Usage: quorvelctl strings [--language FILE] ID...\n"
    "Prints the text of each id after escape decoding, one a line (an id without text\n"
    "prints an empty line). FILE is a language file, or a language name that is looked\n"
    "up as NAME.lng in the language folders. Problems of the file (\"FILE:LINE: invalid\n"
    "UTF-8\", a file that cannot be read) go to stderr, and the exit status is then 1.\n";

QString languagePath(const QString &arg)
{
    if (arg.contains(QLatin1Char('/')) || arg.endsWith(QLatin1String(".lng"), Qt::CaseInsensitive))
        return arg;
    return strings::LanguageFilePath(arg);
}

} // namespace

int runStrings(const QStringList &args)
{
    QString language;
    QList<int> ids;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out(QString::fromLatin1(kUsage));
            return 0;
        }
        if (a == QLatin1String("--language")) {
            if (++i == args.size())
                return usageError(QStringLiteral("--language needs a file"));
            language = languagePath(args[i]);
            continue;
        }
        bool ok = false;
        const int id = a.toInt(&ok, 10);
        if (!ok || id <= 0)
            return usageError(QStringLiteral("not a text id: %1").arg(platform::visibleText(a)));
        ids << id;
    }
    if (ids.isEmpty())
        return usageError(QStringLiteral("strings needs at least one id"));
    if (!language.isEmpty() && !QFileInfo::exists(language)) {
        err(QStringLiteral("quorvelctl: no language file \"%1\"\n").arg(language));
        return 1;
    }
    try {
        strings::InitDefaultStrings();
        // A file with problems still has its valid lines in force: the texts are printed.
        const QStringList problems = language.isEmpty() ? QStringList() : strings::LoadLanguageFile(language).messages;
        QString text;
        for (int id : ids)
            text += strings::GetLocalizedString(id) + QLatin1Char('\n');
        for (const QString &p : problems)
            err(QStringLiteral("quorvelctl: %1\n").arg(p));
        out(text);
        strings::FreeStrings();
        return problems.isEmpty() ? 0 : 1;
    } catch (const std::exception &e) {
        strings::FreeStrings();
        err(QStringLiteral("quorvelctl: %1\n").arg(QString::fromUtf8(e.what())));
        return 1;
    }
}

} // namespace quorvel::cli
