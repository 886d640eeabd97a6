// The table of subcommands. Each subcommand lives in its own Cmd<Name>.cpp. A command that
// needs more than Qt Core and SQLite names its run through HELPER_RUN and says what it
// needs: quorvelctl (built without QUORVELCTL_HELPER) then links none of its code and
// execs quorvelctl-helper for it.
#include "cli/Commands.h"

#ifdef QUORVELCTL_HELPER
#define HELPER_RUN(run) run
#else
#define HELPER_RUN(run) nullptr
#endif

namespace quorvel::cli {

int runFormat(const QStringList &args);
int runFormatJson(const QStringList &args);
int runZones(const QStringList &args);
int runVersion(const QStringList &args);
int runReg(const QStringList &args);
int runStrings(const QStringList &args);
int runRender(const QStringList &args);
int runSync(const QStringList &args);
int runSettings(const QStringList &args);
int runSettingsInHelper(const QStringList &args);
int runAction(const QStringList &args);
int runUpdate(const QStringList &args);
int runGenmon(const QStringList &args);
int runGenmonDraw(const QStringList &args);
int runTint2(const QStringList &args);
int runTint2Draw(const QStringList &args);

const Command *commands(int &count)
{
    static const Command table[] = {
        {"format", "print the clock text of a format string for a zone and a moment", runFormat, Needs::Core,
         "--json", HELPER_RUN(runFormatJson)},
        {"zones", "list the time-zone catalogue", runZones},
        {"version", "print the version of Quorvel", runVersion},
        {"strings", "print localised texts by id", runStrings},
        // Sealing a secret takes libsodium and the desktop's keyring (D-Bus): when one needs
        // it, reg hands over (HandToHelper), as it does for a file from stdin.
        {"reg", "export, import or delete registry keys as .reg text", runReg},
        {"render", "draw a clock, calendar or skin to a PNG file", HELPER_RUN(runRender), Needs::Drawing},
        {"sync", "ask time servers for the time difference, or set the clock", HELPER_RUN(runSync), Needs::Helper},
        // init sets the whole settings root up, engine included; show hands over only to open
        // a protected secret.
        {"settings", "set the settings up as at start, or print one settings object", runSettings, Needs::Core,
         nullptr, HELPER_RUN(runSettingsInHelper)},
        {"action", "ask the running program for an action (start it with --start)", HELPER_RUN(runAction), Needs::Helper},
        {"update", "ask the update server whether a newer version exists", HELPER_RUN(runUpdate), Needs::Helper},
        // A poll prints what the running program prepared, or what was kept from the poll
        // before while it holds; drawing anew takes the helper.
        {"genmon", "print xfce's Generic Monitor XML: the tray clock's picture, tooltip and click", runGenmon,
         Needs::Core, nullptr, HELPER_RUN(runGenmonDraw), Needs::Drawing},
        {"tint2", "print the tray clock picture's path and its tooltip for tint2's executor", runTint2,
         Needs::Core, nullptr, HELPER_RUN(runTint2Draw), Needs::Drawing},
    };
    count = int(sizeof table / sizeof table[0]);
    return table;
}

} // namespace quorvel::cli
