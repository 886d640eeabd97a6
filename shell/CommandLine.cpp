#include "shell/CommandLine.h"

#include "options/ProgramRequests.h"

#include <bitset>

namespace quorvel::shell {

QList<TProgramAction> RequestedActions(const QStringList &arguments, TProgramAction singleClickAction,
                                       TProgramAction doubleClickAction)
{
    std::bitset<actions::kProgramActionCount> requested;
    const auto add = [&](TProgramAction action) {
        if (action < actions::kProgramActionCount)
            requested.set(action);
    };
    for (const QString &argument : arguments) {
        const QString word = actions::NormalizeCommandArgument(argument);
        if (const auto action = actions::CommandWordAction(word))
            add(*action);
        else if (word == QLatin1String(actions::kClickWord))
            add(singleClickAction);
        else if (word == QLatin1String(actions::kDoubleClickWord))
            add(doubleClickAction);
    }
    QList<TProgramAction> ordered;
    for (int i = 0; i < actions::kProgramActionCount; ++i)
        if (requested.test(size_t(i)))
            ordered << TProgramAction(i);
    return ordered;
}

} // namespace quorvel::shell
