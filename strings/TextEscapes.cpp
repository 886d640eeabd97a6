#include "strings/TextEscapes.h"

namespace quorvel::strings {

namespace {

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= '0' && u <= '9')
        v = u - '0';
    else if (u >= 'a' && u <= 'f')
        v = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        v = u - 'A' + 10;
    return v < base ? v : -1;
}

// Reads up to maxDigits digits of base from text at i; returns the value and advances i,
// or -1 when no digit stands there.
int readNumber(const QString &text, qsizetype &i, int base, int maxDigits)
{
    int value = -1;
    for (int n = 0; n < maxDigits && i < text.size(); ++n) {
        const int d = digitValue(text[i], base);
        if (d < 0)
            break;
        value = (value < 0 ? 0 : value) * base + d;
        ++i;
    }
    return value;
}

QChar simpleEscape(QChar c)
{
    switch (c.unicode()) {
    case 'n': return QChar(u'\n');
    case 'r': return QChar(u'\r');
    case 't': return QChar(u'\t');
    case 'a': return QChar(u'\a');
    case 'b': return QChar(u'\b');
    case 'f': return QChar(u'\f');
    case 'v': return QChar(u'\v');
    case '\\': return QChar(u'\\');
    case '"': return QChar(u'"');
    case '\'': return QChar(u'\'');
    case '?': return QChar(u'?');
    default: return QChar();
    }
}

} // namespace

QString decodeEscapes(const QString &text)
{
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i++];
        if (c != QLatin1Char('\\') || i == text.size()) {
            out += c;
            continue;
        }
        const QChar e = text[i];
        if (const QChar s = simpleEscape(e); !s.isNull()) {
            out += s;
            ++i;
        } else if (digitValue(e, 8) >= 0) {
            const int code = readNumber(text, i, 8, 3);
            if (code > 255)
                throw EscapeError("Numeric constant too large.");
            out += QChar(char16_t(code));
        } else if (e == QLatin1Char('x')) {
            qsizetype j = i + 1;
            const int code = readNumber(text, j, 16, 2);
            if (code < 0) {
                out += c;  // "\x" with no digit stays; the "x" follows as plain text
                continue;
            }
            out += QChar(char16_t(code));
            i = j;
        } else {
            out += c;  // unknown escape: the backslash stays and the character follows
        }
    }
    return out;
}

} // namespace quorvel::strings
