// The command line's words: how arguments are read, which actions they ask for and in
// what order, and the request messages quorvelctl posts for them.
#include "options/ProgramRequests.h"
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::actions;
using quorvel::shell::RequestedActions;

namespace {

struct WordsCase {
    const char *name;
    QStringList arguments;
    TProgramAction singleClick;
    TProgramAction doubleClick;
    QList<TProgramAction> expected;
};

// The case's name, where gtest would print the bytes of a struct (heap pointers among them).
void PrintTo(const WordsCase &c, std::ostream *os)
{
    *os << c.name;
}

class RequestedActionsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(RequestedActionsTest, AsksEachActionOnceInOrdinalOrder)
{
    const WordsCase &c = GetParam();
    EXPECT_EQ(RequestedActions(c.arguments, c.singleClick, c.doubleClick), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Words, RequestedActionsTest,
    ::testing::Values(
        WordsCase{"none", {}, paShowCalendar, paShowPreferencesDialog, {}},
        // Ordinal order, not command-line order; "/" and "-" removed, any case.
        WordsCase{"ordinalOrder", {"/showcalendar", "-CONFIG"}, paNoAction, paNoAction,
                  {paShowPreferencesDialog, paShowCalendar}},
        WordsCase{"duplicates", {"ABOUT", "/about", "-About", "SHOWDESKCLOCK", "about"}, paNoAction, paNoAction,
                  {paShowDesktopClock, paAbout}},
        // Both click words naming the same action ask it once.
        WordsCase{"clickCollapse", {"CLICK", "DBLCLICK"}, paShowCalendar, paShowCalendar, {paShowCalendar}},
        WordsCase{"clickAndItsWord", {"dblclick", "SHOWCALENDAR", "click"}, paShowCalendar, paAbout,
                  {paShowCalendar, paAbout}},
        // "/" and "-" alone stay as they are and match nothing; "" is the word of paNoAction.
        WordsCase{"lonePrefix", {"/", "-"}, paNoAction, paNoAction, {}},
        WordsCase{"emptyArgument", {""}, paAbout, paAbout, {paNoAction}},
        WordsCase{"startup", {"/startup"}, paAbout, paAbout, {}},
        // One prefix only, and only ASCII letters are upper-cased.
        WordsCase{"doublePrefix", {"//CONFIG", "--ABOUT"}, paNoAction, paNoAction, {}},
        WordsCase{"nonAscii", {QString::fromUtf8("ab\u00f6ut")}, paNoAction, paNoAction, {}},
        WordsCase{"everyWord",
                  {"CHECKFORUPDATES", "SHOWSYNCDIALOG", "COPYTOCLIPBOARD", "SYNCDATETIME", "ADJUSTDATETIME"},
                  paNoAction, paNoAction,
                  {paAdjustTimeUsingCP, paAdjustTimeUsingITS, paExecuteCopyToClipboard, paShowManualAdjustDialog,
                   paCheckForUdates}}),
    [](const ::testing::TestParamInfo<WordsCase> &info) { return std::string(info.param.name); });

TEST(RequestedActionsCases, PrintAsTheirNames)
{
    EXPECT_EQ(::testing::PrintToString(WordsCase{"none", {QStringLiteral("/about")}, paNoAction, paNoAction, {paAbout}}), "none");
}

struct MessageCase {
    const char *argument;
    std::optional<quint32> message;
};

TEST(CommandWordMessage, IsTheRequestOfTheWord)
{
    const MessageCase cases[] = {
        {"CONFIG", 0x041F},       {"/showcalendar", 0x0420}, {"-about", 0x0427},  {"", 0x041E},
        {"CLICK", 0x0428},        {"dblclick", 0x0429},      {"exit", 0x0462},    {"/startup", std::nullopt},
        {"SHOWPREFERENCES", std::nullopt},                   {"/", std::nullopt},
    };
    for (const MessageCase &c : cases)
        EXPECT_EQ(CommandWordMessage(QString::fromUtf8(c.argument)), c.message) << c.argument;
}

TEST(NormalizeCommandArgument, UpperCasesAsciiThenDropsOnePrefix)
{
    EXPECT_EQ(NormalizeCommandArgument(QStringLiteral("-x")), QStringLiteral("X"));
    EXPECT_EQ(NormalizeCommandArgument(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(NormalizeCommandArgument(QStringLiteral("--a")), QStringLiteral("-A"));
    EXPECT_EQ(NormalizeCommandArgument(QString::fromUtf8("\u00e9t\u00e9")), QString::fromUtf8("\u00e9T\u00e9"));
}

} // namespace
