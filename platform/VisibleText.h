// Text echoed in a message, made readable on a terminal: a stray CR or tab in a value would
// otherwise move the cursor or hide the text around it.
#pragma once

#include <QString>

namespace quorvel::platform {

// The text with control and invisible formatting characters written as escapes: \r, \n,
// \t, \xNN for other control characters, \uNNNN for invisible formatting characters and
// lone surrogates. Everything else, backslashes included, stays as it is.
QString visibleText(const QString &text);

} // namespace quorvel::platform
