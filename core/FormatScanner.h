// The format scanner: reads a format as words, copied text, quoted runs and line breaks.
#pragma once

#include "core/FormatElements.h"

#include <QStringView>
#include <array>
#include <cstdint>

namespace quorvel::core {

namespace detail {

enum class CharClass : uint8_t { Other, Word, Quote, Separator };

// Words are runs of letters, digits, "%", "@", "_" and "|"; "'" quotes; "~" separates.
constexpr std::array<CharClass, 128> asciiCharClasses()
{
    std::array<CharClass, 128> classes{};
    for (char16_t c = 0; c < 128; ++c)
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'%' ||
            c == u'@' || c == u'_' || c == u'|')
            classes[c] = CharClass::Word;
    classes[u'\''] = CharClass::Quote;
    classes[u'~'] = CharClass::Separator;
    return classes;
}
// A table, since every character of every clock's format is classed each second.
inline constexpr std::array<CharClass, 128> kAsciiCharClasses = asciiCharClasses();

constexpr CharClass charClass(QChar c)
{
    return c.unicode() < kAsciiCharClasses.size() ? kAsciiCharClasses[c.unicode()] : CharClass::Other;
}

template <class Handler>
void reportWord(QStringView word, Handler &handler)
{
    if (const auto element = findFormatElement(word)) {
        if (*element == FormatElement::LineBreak)
            handler.lineBreak();
        else
            handler.element(*element, word);
    } else {
        handler.literal(word);
    }
}

// From just after an opening quote: reports the text up to the closing quote (or the end),
// in the pieces between separators, and returns where the text after it begins.
template <class Handler>
const QChar *scanQuoted(const QChar *p, const QChar *end, Handler &handler)
{
    const QChar *piece = p;
    for (; p < end && *p != u'\''; ++p)
        if (*p == u'~') {
            if (p > piece)
                handler.quoted(QStringView(piece, p));
            piece = p + 1;
        }
    if (p > piece)
        handler.quoted(QStringView(piece, p));
    return p < end ? p + 1 : p;
}

} // namespace detail

// Reports what a format holds, in order, to a handler with
//   element(FormatElement, QStringView word)  a word that names an element other than the line break
//   lineBreak()                               the word "|"
//   literal(QStringView text)                 copied as it stands: any other word, or characters
//                                             between words
//   quoted(QStringView text)                  text between single quotes (an unclosed quote runs
//                                             to the end)
// "~" is never reported, inside quotes or out: it only separates words. A template, so that
// the text producer's calls are inlined on the path every clock takes each second.
template <class Handler>
void scanFormat(QStringView format, Handler &handler)
{
    using detail::CharClass;
    const QChar *p = format.data();
    const QChar *const end = p + format.size();
    while (p < end) {
        const CharClass runClass = detail::charClass(*p);
        if (runClass == CharClass::Quote) {
            p = detail::scanQuoted(p + 1, end, handler);
            continue;
        }
        const QChar *const start = p;
        while (++p < end && detail::charClass(*p) == runClass) {
        }
        if (runClass == CharClass::Word)
            detail::reportWord(QStringView(start, p), handler);
        else if (runClass == CharClass::Other)
            handler.literal(QStringView(start, p));
    }
}

} // namespace quorvel::core
