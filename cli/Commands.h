// The subcommands of quorvelctl. Each takes the arguments after its own name and
// returns the process exit status (0 success, 2 usage error, others as documented).
#pragma once

#include "platform/VisibleText.h"

#include <QStringList>

namespace quorvel::platform {
struct Report;
}

namespace quorvel::cli {

// Whether this is quorvelctl-helper, which links everything, or quorvelctl.
#ifdef QUORVELCTL_HELPER
inline constexpr bool kInHelper = true;
#else
inline constexpr bool kInHelper = false;
#endif

// What a command needs beyond Qt Core and SQLite. quorvelctl links only those two, so that
// the commands a status bar calls every second start fast; a command that draws or uses the
// network, the keyring or D-Bus runs in quorvelctl-helper, which quorvelctl execs with the
// same arguments. In quorvelctl such a command's run is null.
enum class Needs : unsigned char {
    Core,     // runs in quorvelctl
    Helper,   // runs in quorvelctl-helper, under a Qt Core application
    Drawing,  // runs in quorvelctl-helper, under a Qt GUI application on the offscreen platform
};

struct Command {
    const char *name;
    int summaryText;  // the text id of its line in the usage text
    int (*run)(const QStringList &args);
    Needs needs = Needs::Core;
    // An option that hands a command quorvelctl runs over to the helper, which runs
    // helperRun for it instead (format --json reads the stored tooltip). A command with a
    // helperRun and no such option is handed over when its run throws HandToHelper (genmon
    // draws anew), and the helper always runs helperRun for it.
    const char *helperOption = nullptr;
    int (*helperRun)(const QStringList &args) = nullptr;
    Needs helperNeeds = Needs::Helper;  // what helperRun needs
};

// Thrown by a command's run in quorvelctl, before it prints anything, when this run needs
// the helper after all: quorvelctl then execs quorvelctl-helper with the same arguments.
struct HandToHelper {};

// Every subcommand, in the order of the usage text: the one list both executables read.
const Command *commands(int &count);

// Shared by the subcommands: print to stdout/stderr in the local 8-bit encoding. A write
// to stdout that fails throws OutputError, which ends the command with status 2; what is
// still buffered is checked once the command returns.
struct OutputError {
    int error;  // errno
};
void out(const QString &text);
void outBytes(const QByteArray &bytes);
// Sends what is buffered for stdout on its way now; throws OutputError when that fails.
void flushOut();
// Thrown by a command that follows (format --follow) when its reader has gone: the
// normal end of following, status 0 and no message.
struct ReaderGone {};
void err(const QString &text);
// The text of id for people (the usage text, a usage error's hint) in the language the
// user's messages locale (LC_ALL, LC_MESSAGES, LANG) asks for, where a language file has it;
// English otherwise. What scripts read never goes through here.
QString peopleText(int id);
inline constexpr int kUsageText = 25001, kCommandsText = 25002, kUsageNotesText = 25003, kTryHelpText = 25004;
// Each message of the report on stderr, as "quorvelctl: <message>" (CmdSettings.cpp).
void errReport(const platform::Report &report);
// Prints "quorvelctl: <message>" on stderr and returns 2 (usage error). Arguments quoted
// in a message go through platform::visibleText, so that a stray control character shows.
int usageError(const QString &message);

} // namespace quorvel::cli
