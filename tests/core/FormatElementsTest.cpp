// The format scanner's reports, the element table's lookup and the change interval of formats.
#include "core/FormatScanner.h"

#include <QString>
#include <gtest/gtest.h>

using namespace quorvel::core;

using namespace quorvel;

namespace {

// Writes what the scanner reports as [element] <literal> {quoted} and / for a line break.
struct Recorder {
    // Callbacks append in the order they arrive, so comparing this one string checks the sequence
    // as well as the pieces.
    QString log;
    void element(FormatElement, QStringView word) { log += u'[' + word.toString() + u']'; }
    void lineBreak() { log += u'/'; }
    void literal(QStringView text) { log += u'<' + text.toString() + u'>'; }
    void quoted(QStringView text) { log += u'{' + text.toString() + u'}'; }
};

QString scanned(const char *format)
{
    Recorder r;
    scanFormat(QString::fromUtf8(format), r);
    return r.log;
}

} // namespace

TEST(FormatScanner, ReportsElementsLiteralsQuotedTextAndLineBreaks)
{
    // A doubled quote closes one quoted run and opens the next, so no apostrophe is reported. A
    // quote inside a word also opens a run: in "it's ss" the rest is quoted and "ss" is no
    // element. The bar breaks the line only as a word of its own; "HH|mm" stays one literal.
    const struct {
        const char *format;
        const char *reports;
    } cases[] = {
        {"HH:mm", "[HH]<:>[mm]"},
        {"HHmm", "<HHmm>"},
        {"HH~mm", "[HH][mm]"},
        {"'a~b' ss", "{a}{b}< >[ss]"},
        {"'it''s'", "{it}{s}"},
        {"it's ss", "<it>{s ss}"},
        {"''~", ""},
        {"~|~", "/"},
        {"HH|mm", "<HH|mm>"},
        {"%sq~%sq%sq", "[%sq]<%sq%sq>"},
        {"%% %a%", "<%%>< >[%a%]"},
        {"\xc3\xa4~HH, x_1", "<\xc3\xa4>[HH]<, ><x_1>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scanned(c.format), QString::fromUtf8(c.reports)) << c.format;
}

TEST(FormatElements, WordsFindTheirOwnElementOnly)
{
    // Table positions must match the enum values, and a word listed twice would be found at the
    // wrong one. The loop stops before Environment, which is recognised by its form, a name
    // between percent signs.
    for (size_t i = 0; i < size_t(FormatElement::Environment); ++i)
        EXPECT_EQ(findFormatElement(kFormatElements[i].word), std::optional(FormatElement(i)))
            << kFormatElements[i].word.toString().toStdString();
    // Lookup respects case, and "%%" has no name inside, so it isn't a variable.
    const struct {
        const char16_t *word;
        std::optional<FormatElement> element;
    } cases[] = {
        {u"%x%", FormatElement::Environment}, {u"%cpu%", FormatElement::Environment}, {u"%%", std::nullopt},
        {u"S", std::nullopt}, {u"Dd", std::nullopt}, {u"ddddd", std::nullopt}, {u"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(findFormatElement(c.word), c.element) << QString::fromUtf16(c.word).toStdString();
}

TEST(FormatElements, ChangeIntervalIsTheFinestOfTheElementsShown)
{
    using I = ChangeInterval;
    // Only real elements count: "HH~ss" needs every second, but "HHmmss" is plain text and never
    // changes. Quoted elements are ignored, up to the end if the quote stays open. "%sq" is itself
    // an element and opens no quote, so the "ss" after it still counts. Date and week elements ask
    // for an hourly update, "@date" for one each minute.
    const struct {
        const char *format;
        ChangeInterval interval;
    } cases[] = {
        {"", I::Never},
        {"'Week' w", I::EveryHour},
        {"dddd, d MMMM yyyy", I::EveryHour},
        {"HH:mm", I::EveryMinute},
        {"HH:mm:ss", I::EverySecond},
        {"HHmmss", I::Never},
        {"HH~ss", I::EverySecond},
        {"'ss' HH", I::EveryHour},
        {"'HH:mm:ss", I::Never},
        {"HH:mm' ss", I::EveryMinute},
        {"'it''s' m", I::EveryMinute},
        {"%sq ss %sq", I::EverySecond},
        {"%squote %sq", I::Never},
        {"z zz ZZ", I::Never},
        {"|", I::Never},
        {"HH|ss", I::Never},
        {"dd~|~HH:mm", I::EveryMinute},
        {"%cpu", I::EverySecond},
        {"%cpu%", I::Never},
        {"%HOME% HH", I::EveryHour},
        {"@ %date", I::EverySecond},
        {"@date", I::EveryMinute},
        {"%time", I::EveryMinute},
        {"%longtime", I::EverySecond},
        {"S SS Hh", I::Never},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatChangeInterval(QString::fromUtf8(c.format)), c.interval) << c.format;
}
