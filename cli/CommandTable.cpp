// The table of subcommands. Each subcommand lives in its own Cmd<Name>.cpp.
#include "cli/Commands.h"

namespace quorvel::cli {

int runVersion(const QStringList &args);
int runReg(const QStringList &args);
int runRender(const QStringList &args);

const Command *commands(int &count)
{
    static const Command table[] = {
        {"version", "print the version of Quorvel", runVersion},
        {"reg", "export, import or delete registry keys as .reg text", runReg},
        {"render", "draw a clock, calendar or skin to a PNG file", runRender},
    };
    count = int(sizeof table / sizeof table[0]);
    return table;
}

} // namespace quorvel::cli
