// Checking a language file as a translator needs it: every text that would not be used
// (its placeholders differ from the built-in text's) and every escape that cannot be read.
#pragma once

#include "platform/Status.h"

#include <QString>

namespace quorvel::strings {

// One message per problem, "FILE:LINE: text NNN: what is wrong", in file order; a file
// that cannot be read or has lines in no valid encoding is reported too. Needs the table
// (InitDefaultStrings), whose built-in texts the file is compared with.
platform::Report CheckLanguageFile(const QString &path);

} // namespace quorvel::strings
