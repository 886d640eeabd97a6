#include "core/FormatElements.h"

#include "core/FormatScanner.h"

#include <algorithm>

namespace quorvel::core {

namespace {

constexpr size_t kWordCount = size_t(FormatElement::Environment);  // the rest are patterns

constexpr qsizetype longestWord()
{
    qsizetype longest = 0;
    for (size_t i = 0; i < kWordCount; ++i)
        longest = std::max(longest, kFormatElements[i].word.size());
    return longest;
}
constexpr qsizetype kLongestWord = longestWord();

// The lookup runs for every word of every clock each second: words are found by their
// first character and length, which leave one candidate for most and five at most, and the
// words are kept apart from the rest of the table, more densely packed. Built at compile time.
struct ElementIndex {
    std::array<std::array<int8_t, kLongestWord + 1>, 128> first{};  // -1: none
    std::array<int8_t, kWordCount> next{};  // the next element with the same first character and length
    std::array<QStringView, kWordCount> words{};
    constexpr ElementIndex()
    {
        for (auto &byLength : first)
            byLength.fill(-1);
        for (size_t i = kWordCount; i-- > 0;) {  // from the end, so that each chain keeps table order
            words[i] = kFormatElements[i].word;
            int8_t &head = first[words[i][0].unicode()][words[i].size()];
            next[i] = head;
            head = int8_t(i);
        }
    }
};
constexpr ElementIndex kIndex;

// Words of the same length and first character, as the index pairs them.
bool sameRest(QStringView a, QStringView b)
{
    for (qsizetype i = 1; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

struct FinestInterval {
    ChangeInterval finest = ChangeInterval::Never;
    void element(FormatElement e, QStringView) { finest = std::min(finest, formatElementInfo(e).change); }
    void lineBreak() {}
    void literal(QStringView) {}
    void quoted(QStringView) {}
};

} // namespace

std::optional<FormatElement> findFormatElement(QStringView word)
{
    if (word.isEmpty())
        return std::nullopt;
    const char16_t first = word[0].unicode();
    if (first < kIndex.first.size() && word.size() <= kLongestWord)
        for (int8_t i = kIndex.first[first][word.size()]; i >= 0; i = kIndex.next[i])
            if (sameRest(kIndex.words[i], word))
                return FormatElement(i);
    if (word.size() > 2 && word.front() == u'%' && word.back() == u'%')
        return FormatElement::Environment;
    return std::nullopt;
}

ChangeInterval FormatChangeInterval(QStringView format)
{
    FinestInterval finder;
    scanFormat(format, finder);
    return finder.finest;
}

} // namespace quorvel::core
