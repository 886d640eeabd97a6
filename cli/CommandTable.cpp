// The table of subcommands. Each subcommand lives in its own Cmd<Name>.cpp.
#include "cli/Commands.h"

namespace quorvel::cli {

int runFormat(const QStringList &args);
int runZones(const QStringList &args);
int runVersion(const QStringList &args);
int runReg(const QStringList &args);
int runStrings(const QStringList &args);
int runRender(const QStringList &args);
int runSync(const QStringList &args);
int runSettings(const QStringList &args);
int runUpdate(const QStringList &args);

const Command *commands(int &count)
{
    static const Command table[] = {
        {"format", "print the clock text of a format string for a zone and a moment", runFormat, false},
        {"zones", "list the time-zone catalogue", runZones, false},
        {"version", "print the version of Quorvel", runVersion, false},
        {"strings", "print localised texts by id", runStrings, false},
        {"reg", "export, import or delete registry keys as .reg text", runReg, false},
        {"render", "draw a clock, calendar or skin to a PNG file", runRender, true},
        {"sync", "ask time servers for the time difference, or set the clock", runSync, false},
        {"settings", "set the settings up as at start, or print one settings object", runSettings},
        {"update", "ask the update server whether a newer version exists", runUpdate, false},
    };
    count = int(sizeof table / sizeof table[0]);
    return table;
}

} // namespace quorvel::cli
