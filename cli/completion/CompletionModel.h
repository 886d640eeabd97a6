// What the shell completions of quorvelctl offer, read from its --help texts, which the
// command table and the commands' own tables print: the commands, each command's words
// (subcommands, render's targets) with their options, the values of options, and the
// lists a help text gives as "NAME is one of: a, b, c.".
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace quorvel::cli::completion {

// What an option's value completes to.
struct OptionValue {
    enum Kind { Text, File, Zone, Choices } kind = Text;
    QStringList choices;
};

struct Model {
    QStringList commands;                // in the order of the usage text
    QMap<QString, QString> summaries;    // command -> its line in the usage text
    QMap<QString, QStringList> words;    // command -> its subcommands or targets
    // "command" or "command word" -> the options offered there, --help included.
    QMap<QString, QStringList> options;
    QMap<QString, OptionValue> values;   // "--name" -> its value, for options that take one
    // "command" or "command word" -> the list its next positional argument is one of.
    QMap<QString, QStringList> choices;
    QStringList fileArguments;           // "command word" whose argument is a file
};

// Each command's help text read into the model (the parsing rules are in the source).
Model modelFromHelp(const QString &usage, const QMap<QString, QString> &commandHelp);

QString bashScript(const Model &model);
QString zshScript(const Model &model);
QString fishScript(const Model &model);

} // namespace quorvel::cli::completion
