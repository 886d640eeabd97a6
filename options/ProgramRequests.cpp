/*
 * Maps a command-line word to an action or request message. CommandWordMessage normalises the
 * argument, looks it up in the action table through CommandWordAction, then tries the three words
 * outside that table; "-click" becomes "CLICK" and gives UM_CLICK.
 */
#include "options/ProgramRequests.h"

namespace quorvel::actions {

QString NormalizeCommandArgument(const QString &argument)
{
    QString word = argument;
    // Only a to z change, so the result depends on no locale.
    for (QChar &c : word)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    // Just one prefix character goes: "--about" becomes "-ABOUT".
    if (word.size() > 1 && (word.front() == QLatin1Char('/') || word.front() == QLatin1Char('-')))
        word.remove(0, 1);
    return word;
}

std::optional<TProgramAction> CommandWordAction(const QString &normalized)
{
    for (const TProgramActionInfo &info : kProgramActions)
        if (normalized == QLatin1String(info.commandWord))
            return info.action;
    return std::nullopt;
}

std::optional<quint32> CommandWordMessage(const QString &argument)
{
    const QString word = NormalizeCommandArgument(argument);
    if (const auto action = CommandWordAction(word))
        return actionMessage(*action);
    if (word == QLatin1String(kClickWord))
        return UM_CLICK;
    if (word == QLatin1String(kDoubleClickWord))
        return UM_DBLCLICK;
    if (word == QLatin1String(kExitWord))
        return UM_EXIT;
    return std::nullopt;
}

QStringList CommandWords()
{
    QStringList words;
    // An action with an empty word is left out of the list, though the lookup still compares
    // against it.
    for (const TProgramActionInfo &info : kProgramActions)
        if (*info.commandWord)
            words << QString::fromLatin1(info.commandWord);
    return words << QString::fromLatin1(kClickWord) << QString::fromLatin1(kDoubleClickWord) << QString::fromLatin1(kExitWord);
}

} // namespace quorvel::actions
