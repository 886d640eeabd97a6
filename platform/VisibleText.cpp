/*
 * Walks the text once by UTF-16 unit, copying what is visible and writing an escape for the rest.
 */
#include "platform/VisibleText.h"

namespace quorvel::platform {

namespace {

QString hexEscape(QChar prefix, char16_t code, int digits)
{
    // The number is padded with zeros to the given width, so code 0x1B with two digits becomes
    // \x1b.
    return QStringLiteral("\\%1%2").arg(prefix).arg(uint(code), digits, 16, QLatin1Char('0'));
}

bool isInvisible(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Format:       // zero-width spaces, byte-order marks, direction marks
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString visibleText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A complete pair is copied whole and its low half skipped; otherwise the surrogate test
        // below would escape both halves as if they were alone.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c == u'\r') {
            out += QLatin1String("\\r");
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else if (c == u'\t') {
            out += QLatin1String("\\t");
        } else if (c.category() == QChar::Other_Control) {
            // CR, LF and tab are control characters too, so their short escapes have to be tried
            // before this.
            out += hexEscape(u'x', c.unicode(), 2);
        } else if (c.isSurrogate() || isInvisible(c)) {
            out += hexEscape(u'u', c.unicode(), 4);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace quorvel::platform
