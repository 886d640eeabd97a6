// The program's command line: which actions its words ask for, and in what order.
#pragma once

#include "options/MessageCodes.h"

#include <QList>
#include <QStringList>

namespace quorvel::shell {

// The actions the arguments ask for, each once, in ascending ordinal order (never in the
// order given). "CLICK" and "DBLCLICK" stand for the click actions passed in; words that
// name nothing ("/startup") are left out.
QList<TProgramAction> RequestedActions(const QStringList &arguments, TProgramAction singleClickAction,
                                       TProgramAction doubleClickAction);

} // namespace quorvel::shell
