// quorvelctl strings [--language FILE] ID... | --check FILE: prints localised texts, one a
// line, or checks a language file for texts that would not be used.
#include "cli/Args.h"
#include "cli/Commands.h"
#include "strings/LanguageCheck.h"
#include "strings/Localization.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace quorvel::cli {

namespace {

const char kUsage[] =
    "Usage: quorvelctl strings [--language FILE] ID...\n"
    "       quorvelctl strings --check FILE\n"
    "Prints the text of each id after escape decoding, one a line (an id without text\n"
    "prints an empty line, a text of FILE that would not be used the built-in one). FILE\n"
    "is a language file, or a language name that is looked up as NAME.lng in the language\n"
    "folders. Problems of the file (\"FILE:LINE: invalid UTF-8\", a file that cannot be\n"
    "read, a text that is not used) go to stderr, and the exit status is then 1.\n"
    "--check lists, one a line as FILE:LINE: text NNN: what is wrong, every text of FILE\n"
    "that would not be used (its placeholders differ from the built-in text's) and every\n"
    "escape that cannot be read; the exit status is 1 when there is any.\n";

QString languagePath(const QString &arg)
{
    if (arg.contains(QLatin1Char('/')) || arg.endsWith(QLatin1String(".lng"), Qt::CaseInsensitive))
        return arg;
    return strings::LanguageFilePath(arg);
}

int checkLanguage(const QString &file)
{
    strings::InitDefaultStrings();
    const platform::Report report = strings::CheckLanguageFile(file);
    strings::FreeStrings();
    QString text;
    for (const QString &m : report.messages)
        text += m + QLatin1Char('\n');
    out(text);
    return report.ok() ? 0 : 1;
}

} // namespace

int runStrings(const QStringList &args)
{
    QString language;
    std::optional<QString> check;
    QList<int> ids;
    ArgReader reader(args);
    while (!reader.atEnd()) {
        const QString a = reader.next();
        if (reader.isOption() && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
            out(QString::fromLatin1(kUsage));
            return 0;
        }
        if (reader.isOption() && (a == QLatin1String("--language") || a == QLatin1String("--check"))) {
            const platform::Result<QString> v = reader.value(a);
            if (!v)
                return usageError(QStringLiteral("%1 needs a file").arg(a));
            if (a == QLatin1String("--check"))
                check = *v;
            else
                language = languagePath(*v);
            continue;
        }
        if (reader.isOption())
            return usageError(QStringLiteral("unknown option '%1'").arg(platform::visibleText(a)));
        bool ok = false;
        const int id = a.toInt(&ok, 10);
        if (!ok || id <= 0)
            return usageError(QStringLiteral("not a text id: %1").arg(platform::visibleText(a)));
        ids << id;
    }
    if (check) {
        if (!ids.isEmpty() || !language.isEmpty())
            return usageError(QStringLiteral("--check takes one language file"));
        return checkLanguage(languagePath(*check));
    }
    if (ids.isEmpty())
        return usageError(QStringLiteral("strings needs at least one id"));
    if (!language.isEmpty() && !QFileInfo::exists(language)) {
        err(QStringLiteral("quorvelctl: no language file \"%1\"\n").arg(language));
        return 1;
    }
    try {
        // The command tells each unused text itself, once, beside the file's problems.
        QLoggingCategory::setFilterRules(QStringLiteral("quorvel.strings.warning=false"));
        strings::InitDefaultStrings();
        // A file with problems still has its valid lines in force: the texts are printed.
        QStringList problems = language.isEmpty() ? QStringList() : strings::LoadLanguageFile(language).messages;
        QString text;
        for (int id : ids) {
            text += strings::GetLocalizedString(id) + QLatin1Char('\n');
            if (const std::optional<QString> problem = strings::TextProblem(id))
                problems << QStringLiteral("text %1: %2").arg(id).arg(*problem);
        }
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
