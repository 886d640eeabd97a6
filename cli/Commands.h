// The subcommands of quorvelctl. Each takes the arguments after its own name and
// returns the process exit status (0 success, 2 usage error, others as documented).
#pragma once

#include "platform/VisibleText.h"

#include <QStringList>

namespace quorvel::cli {

struct Command {
    const char *name;
    const char *summary;  // one line for the usage text
    int (*run)(const QStringList &args);
    bool gui = true;      // needs fonts and painting (a Qt GUI application object)
};

// Every subcommand, in the order of the usage text.
const Command *commands(int &count);

// Shared by the subcommands: print to stdout/stderr in the local 8-bit encoding. A write
// to stdout that fails throws OutputError, which ends the command with status 2; what is
// still buffered is checked once the command returns.
struct OutputError {
    int error;  // errno
};
void out(const QString &text);
void outBytes(const QByteArray &bytes);
void err(const QString &text);
// Prints "quorvelctl: <message>" on stderr and returns 2 (usage error). Arguments quoted
// in a message go through platform::visibleText, so that a stray control character shows.
int usageError(const QString &message);

} // namespace quorvel::cli
