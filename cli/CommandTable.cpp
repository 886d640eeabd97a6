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
int runMenu(const QStringList &args);
int runUpdate(const QStringList &args);
int runGenmon(const QStringList &args);
int runGenmonDraw(const QStringList &args);
int runEvents(const QStringList &args);
int runTint2(const QStringList &args);
int runTint2Draw(const QStringList &args);

const Command *commands(int &count)
{
    static const Command table[] = {
        {"format", 25010 /* print the clock text of a format string for a zone and a moment */, runFormat, Needs::Core,
         "--json", HELPER_RUN(runFormatJson)},
        {"zones", 25011 /* list the time-zone catalogue */, runZones},
        {"version", 25012 /* print the version of Quorvel */, runVersion},
        {"strings", 25013 /* print localised texts by id */, runStrings},
        // Sealing a secret takes libsodium and the desktop's keyring (D-Bus): when one needs
        // it, reg hands over (HandToHelper), as it does for a file from stdin.
        {"reg", 25014 /* export, import or delete registry keys as .reg text */, runReg},
        {"render", 25015 /* draw a clock, calendar or skin to a PNG file */, HELPER_RUN(runRender), Needs::Drawing},
        {"sync", 25016 /* ask time servers for the time difference, or set the clock */, HELPER_RUN(runSync), Needs::Helper},
        // init sets the whole settings root up, engine included; show hands over only to open
        // a protected secret.
        {"settings", 25017 /* set the settings up as at start, or print one settings object */, runSettings, Needs::Core,
         nullptr, HELPER_RUN(runSettingsInHelper)},
        {"action", 25018 /* ask the running program for an action (start it with --start) */, HELPER_RUN(runAction), Needs::Helper},
        {"menu", 25023 /* open the running program's menu at the pointer (a panel's right click) */, HELPER_RUN(runMenu),
         Needs::Helper},
        {"update", 25019 /* ask the update server whether a newer version exists */, HELPER_RUN(runUpdate), Needs::Helper},
        // iCalendar takes libical, and subscriptions the network.
        {"events", 25021 /* list the events of the calendar's sources, one a line */, HELPER_RUN(runEvents), Needs::Helper},
        // A poll prints what the running program prepared, or what was kept from the poll
        // before while it holds; drawing anew takes the helper.
        {"genmon", 25020 /* print xfce's Generic Monitor XML: the tray clock's picture, tooltip and click */, runGenmon,
         Needs::Core, nullptr, HELPER_RUN(runGenmonDraw), Needs::Drawing},
        {"tint2", 25022 /* print the tray clock picture's path and its tooltip for tint2's executor */, runTint2,
         Needs::Core, nullptr, HELPER_RUN(runTint2Draw), Needs::Drawing},
    };
    count = int(sizeof table / sizeof table[0]);
    return table;
}

} // namespace quorvel::cli
