#include "cli/completion/CompletionModel.h"

#include <QRegularExpression>

namespace quorvel::cli::completion {

namespace {

// "--name VALUE", "--name a|b|c" or a bare "--name"; VALUE is a placeholder in capitals.
const QRegularExpression kOption(QStringLiteral(R"((?<![\w-])(--[a-z][a-z-]*)(?:[ =]([A-Z][A-Z_]*|[a-z0-9]+(?:\|[a-z0-9]+)+)(?![\w-]))?)"));
// An option row of a help text: the option first on an indented line.
const QRegularExpression kOptionRow(QStringLiteral(R"(^\s+--[a-z])"));
// "NAME is one of: a, b, c." over one or more lines.
const QRegularExpression kOneOf(QStringLiteral(R"(\b([A-Z][A-Z_]*) is one of: ([^.]*)\.)"));

OptionValue valueOf(const QString &placeholder)
{
    if (placeholder.isEmpty())
        return {};
    if (placeholder.contains(QLatin1Char('|')))
        return {OptionValue::Choices, placeholder.split(QLatin1Char('|'))};
    if (placeholder == QLatin1String("FILE"))
        return {OptionValue::File, {}};
    if (placeholder == QLatin1String("KEY"))  // a zone's key or IANA name (format --zone KEY)
        return {OptionValue::Zone, {}};
    return {};
}

// The options of a piece of help text, recorded with their values; their names in order.
QStringList readOptions(const QString &text, Model &model)
{
    QStringList names;
    for (const QRegularExpressionMatch &m : kOption.globalMatch(text)) {
        const QString name = m.captured(1);
        if (!names.contains(name))
            names << name;
        if (!m.captured(2).isEmpty())
            model.values[name] = valueOf(m.captured(2));
    }
    return names;
}

void addOptions(QStringList &into, const QStringList &more)
{
    for (const QString &o : more)
        if (!into.contains(o))
            into << o;
}

// The usage lines of a command's help: "Usage: quorvelctl CMD ..." and the lines below it
// that begin with "quorvelctl CMD", each without that beginning and without asides in
// parentheses ("(or quorvelctl -V, --version)").
QStringList usageLines(const QString &help, const QString &command)
{
    static const QRegularExpression start(QStringLiteral(R"(^(?:[Uu]sage:)?\s*quorvelctl\s+(\S+)(.*)$)"));
    static const QRegularExpression aside(QStringLiteral(R"(\([^)]*\))"));
    QStringList lines;
    for (const QString &line : help.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = start.match(line);
        if (m.hasMatch() && m.captured(1) == command)
            lines << QString(m.captured(2)).remove(aside).trimmed();
    }
    return lines;
}

void readCommand(const QString &command, const QString &help, Model &model)
{
    QStringList &options = model.options[command];
    QStringList &words = model.words[command];
    QMap<QString, QString> placeholderOwner;  // placeholder -> "command" or "command word"
    for (const QString &line : usageLines(help, command)) {
        addOptions(options, readOptions(line, model));
        // Words: the first token when it is a word ("query|now", "init"), and a word after
        // each "|" ("export [KEY] | import FILE | delete KEY").
        const QStringList tokens = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString owner = command;
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            const QString &t = tokens[i];
            static const QRegularExpression word(QStringLiteral(R"(^[a-z]+(\|[a-z]+)*$)"));
            if ((i == 0 || tokens[i - 1] == QLatin1String("|")) && word.match(t).hasMatch()) {
                for (const QString &w : t.split(QLatin1Char('|')))
                    if (!words.contains(w))
                        words << w;
                owner = t.contains(QLatin1Char('|')) ? command : command + QLatin1Char(' ') + t;
                continue;
            }
            static const QRegularExpression placeholder(QStringLiteral(R"(^[A-Z][A-Z_]*(\.\.\.)?$)"));
            if (placeholder.match(t).hasMatch() && (i == 0 || !tokens[i - 1].startsWith(QLatin1String("-")))) {
                placeholderOwner.insert(QString(t).remove(QStringLiteral("...")), owner);
                if (t == QLatin1String("FILE") && owner != command)
                    model.fileArguments << owner;
            }
        }
    }
    // Option rows add the options that the usage names only as [OPTIONS].
    const QStringList lines = help.split(QLatin1Char('\n'));
    bool inTargets = false;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("Targets:"))) {
            inTargets = true;
            continue;
        }
        if (inTargets && line.startsWith(QLatin1String("  ")) && !kOptionRow.match(line).hasMatch()) {
            // "  analog --skin FILE ... [--unknown]": a target with its own options.
            const QString target = line.trimmed().section(QLatin1Char(' '), 0, 0);
            words << target;
            QStringList &own = model.options[command + QLatin1Char(' ') + target];
            addOptions(own, readOptions(line, model));
            continue;
        }
        inTargets = false;
        if (kOptionRow.match(line).hasMatch())
            addOptions(options, readOptions(line.section(QStringLiteral("  "), 0, 1), model));
    }
    // A word's options are the command's and its own.
    for (const QString &w : words) {
        QStringList &own = model.options[command + QLatin1Char(' ') + w];
        QStringList all = options;
        addOptions(all, own);
        own = all;
        own << QStringLiteral("--help");
    }
    options << QStringLiteral("--help");
    for (const QRegularExpressionMatch &m : kOneOf.globalMatch(help)) {
        const auto owner = placeholderOwner.constFind(m.captured(1));
        if (owner == placeholderOwner.constEnd())
            continue;
        QStringList list;
        for (const QString &item : m.captured(2).simplified().split(QStringLiteral(", ")))
            list << item.trimmed();
        model.choices[*owner] = list;
    }
    if (words.isEmpty())
        model.words.remove(command);
}

} // namespace

Model modelFromHelp(const QString &usage, const QMap<QString, QString> &commandHelp)
{
    Model model;
    static const QRegularExpression row(QStringLiteral(R"(^  ([a-z]+)  +(.+)$)"), QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &m : row.globalMatch(usage)) {
        model.commands << m.captured(1);
        model.summaries[m.captured(1)] = m.captured(2);
    }
    for (const QString &command : model.commands)
        readCommand(command, commandHelp.value(command), model);
    return model;
}

} // namespace quorvel::cli::completion
