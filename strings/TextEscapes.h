// C-style escapes in localised texts: language files write line breaks and tabs as
// "\n" and "\t", and any character code as "\ooo" or "\xHH".
#pragma once

#include <QString>
#include <stdexcept>

namespace quorvel::strings {

// A text whose escapes cannot be decoded (a character code of 256 or more).
class EscapeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes \n \r \t \a \b \f \v \\ \" \' \?, one to three octal digits and "\x" with one or
// two hexadecimal digits. A backslash before any other character, "\x" without a digit
// and a trailing backslash stay as written. Throws EscapeError("Numeric constant too
// large.") for an octal code above 255.
QString decodeEscapes(const QString &text);

} // namespace quorvel::strings
