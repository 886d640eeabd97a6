// quorvelctl's dispatcher: usage, unknown commands and exit statuses.
#include "tests/support/RunProcess.h"
#include "tests/support/TestEnv.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

using quorvel::test::runProgram;
using quorvel::test::runProgramUnder;

// Help is a success and goes to stdout; an unknown command is a usage error with status 2, and its
// message on stderr repeats the word that was typed.
TEST(Cli, UsageAndUnknownCommand)
{
    const auto help = runProgram("quorvelctl", {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("Usage: quorvelctl COMMAND")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("version"));

    const auto bad = runProgram("quorvelctl", {"no-such-command"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("unknown command 'no-such-command'")) << bad.err.toStdString();
}

// The usage and a usage error's hint speak the language the messages locale asks for, from
// the shipped language files; under LC_ALL=C, or without a file, English. What scripts read
// (format, zones, settings show, exit statuses) is the same in every language.
TEST(Cli, MessagesForPeopleFollowTheLocalesLanguageAndScriptOutputsNever)
{
    const struct {
        const char *lang;
        const char *usage, *hint;
    } cases[] = {
        {"C", "Usage: quorvelctl COMMAND", "Try 'quorvelctl --help'."},
        {"de_DE.UTF-8", "Aufruf: quorvelctl COMMAND", "Mehr dazu mit 'quorvelctl --help'."},
        {"pt_BR.UTF-8", "Uso: quorvelctl COMMAND", "Experimente 'quorvelctl --help'."},
        {"zh_CN.UTF-8", "\xe7\x94\xa8\xe6\xb3\x95\xef\xbc\x9a quorvelctl COMMAND", "quorvelctl --help"},
        {"fi_FI.UTF-8", "Usage: quorvelctl COMMAND", "Try 'quorvelctl --help'."},  // no Finnish file
    };
    // The format command gets a fixed moment and zone, so its output does not depend on when or
    // where the test runs and can be compared between languages byte for byte.
    const QList<QStringList> scriptCommands = {
        {"format", "--zone", "UTC", "--at", "2026-03-04T09:05:00Z", "HH:mm:ss z"}, {"zones"}, {"settings", "show", "Program"}};
    QList<quorvel::test::ProcessResult> english;
    // The English results are the reference. They are stored in the order of scriptCommands, and
    // the loop below relies on that by using one index for both lists.
    for (const QStringList &args : scriptCommands)
        english << runProgram("quorvelctl", args, {"LC_ALL=C"});
    for (const auto &c : cases) {
        const QString lang = QStringLiteral("LANG=") + c.lang;
        // LC_ALL outranks LC_MESSAGES, which outranks LANG, and an empty value counts as unset.
        // Both are blanked so that values inherited from the tester's shell cannot hide the LANG
        // under test.
        const auto help = runProgram("quorvelctl", {"--help"}, {"LC_ALL=", "LC_MESSAGES=", lang});
        EXPECT_EQ(help.exitCode, 0) << c.lang;
        EXPECT_TRUE(help.out.startsWith(QString::fromUtf8(c.usage))) << c.lang << ": " << help.out.toStdString();
        // Command names are what the user types, so they stay untranslated in every language. The
        // pattern asks for a line that begins with two spaces, the name and another space, so a
        // mention within a sentence does not count.
        for (const char *command : {"format", "zones", "render", "genmon"})
            EXPECT_TRUE(help.out.contains(QStringLiteral("\n  %1 ").arg(command))) << c.lang << " " << command;
        const auto bad = runProgram("quorvelctl", {"no-such-command"}, {"LC_ALL=", "LC_MESSAGES=", lang});
        EXPECT_EQ(bad.exitCode, 2) << c.lang;
        EXPECT_TRUE(bad.err.contains(QString::fromUtf8(c.hint))) << c.lang << ": " << bad.err.toStdString();
        for (qsizetype i = 0; i < scriptCommands.size(); ++i) {
            const auto r = runProgram("quorvelctl", scriptCommands[i], {"LC_ALL=", "LC_MESSAGES=", lang});
            // The status is compared with the English run's, not with 0, so the rule checked is
            // sameness between languages.
            EXPECT_EQ(r.exitCode, english[i].exitCode) << c.lang << " " << scriptCommands[i].join(' ').toStdString();
            EXPECT_EQ(r.out, english[i].out) << c.lang << " " << scriptCommands[i].join(' ').toStdString();
        }
    }
}

TEST(CliFormat, FormatsForZoneMomentAndLocale)
{
    struct Case {
        QStringList args;
        // The line feed is part of the expected text: the output is one formatted line and nothing
        // else.
        const char *expected;
    };
    // The first rows cover the conversion. 09:05 UTC is 18:05 in Tokyo, nine hours ahead;
    // 10:05+01:00 is turned into 09:05 UTC before formatting; and fractions of a second are cut,
    // not rounded, so 09:05:00.999 still shows second 00.
    const Case cases[] = {
        {{"format", "--zone", "Tokyo Standard Time", "--at", "2026-03-04T09:05:00Z", "HH:mm z zz"}, "18:05 JST +09:00\n"},
        {{"format", "--at", "2026-03-04T09:05:00.999Z", "--locale", "de_DE", "--zone", "UTC", "dddd ss"}, "Mittwoch 00\n"},
        {{"format", "--at", "2026-03-04T10:05:00+01:00", "--zone", "UTC", "HH:mm"}, "09:05\n"},
        {{"format", "--at", "2026-03-04T09:05:00.123456Z", "--zone", "UTC", "HH:mm:ss"}, "09:05:00\n"},
        // Zones by IANA name, and key names in any case, read as their catalogue entry.
        {{"format", "--zone", "asia/tokyo", "--at", "2026-03-04T09:05:00Z", "HH:mm z ZZ"}, "18:05 JST Tokyo Standard Time\n"},
        {{"format", "--zone", "Europe/Dublin", "--at", "2026-07-01T12:00:00Z", "HH:mm z"}, "13:00 IST\n"},
        {{"format", "--zone", "PACIFIC STANDARD TIME", "--at", "2026-07-01T12:00:00Z", "HH:mm z"}, "05:00 PDT\n"},
        // Unix seconds, before the epoch and at the calendar's first moment.
        {{"format", "--zone", "UTC", "--at", "@1700000000", "yyyy-MM-dd HH:mm:ss"}, "2023-11-14 22:13:20\n"},
        {{"format", "--zone", "UTC", "--at", "@-1", "yyyy-MM-dd HH:mm:ss"}, "1969-12-31 23:59:59\n"},
        {{"format", "--zone", "UTC", "--at", "@-62135596800", "yyyy-MM-dd HH:mm:ss"}, "0001-01-01 00:00:00\n"},
        // Another year's rules: daylight time began on the first Sunday of April until 2006.
        {{"format", "--zone", "Pacific Standard Time", "--at", "2006-04-01T12:00:00Z", "HH z"}, "04 PST\n"},
        {{"format", "--zone", "Pacific Standard Time", "--at", "2006-04-03T12:00:00Z", "HH z"}, "05 PDT\n"},
    };
    for (const Case &c : cases) {
        // The computer's zone is set to UTC, so a row for another zone whose --zone had no effect
        // would show UTC's time and fail.
        const auto r = runProgram("quorvelctl", c.args, {"TZ=Etc/UTC"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QString::fromUtf8(c.expected)) << c.args.join(' ').toStdString();
    }
    // Without --zone: the computer's own zone.
    const auto local = runProgram("quorvelctl", {"format", "--at", "2026-07-01T12:00:00Z", "HH:mm z"},
                                  {"TZ=America/Los_Angeles"});
    EXPECT_EQ(local.out, "05:00 PDT\n");
    // The local zone must follow the rules of the year asked for as well. On 1 April 2006 daylight
    // time was one day away, so 12:00 UTC is 04:00 PST; the present rules, which start in March,
    // would give 05:00 PDT.
    const auto local2006 = runProgram("quorvelctl", {"format", "--at", "2006-04-01T12:00:00Z", "HH:mm z"},
                                      {"TZ=America/Los_Angeles"});
    EXPECT_EQ(local2006.out, "04:00 PST\n");
}

TEST(CliFormat, BadInputIsAUsageError)
{
    struct Case {
        QStringList args;
        // Looked for anywhere in stderr, so a row may give only the part that matters. The raw
        // strings expect a visible backslash escape where the argument holds the real control
        // character.
        const char *message;
    };
    // The range is judged on the UTC moment, after the offset is applied. 9999-12-31T23:30-01:00
    // is 00:30 UTC in the year 10000, and 0001-01-01T00:30+01:00 falls in the hour before year 1,
    // so both are refused although their written dates look valid. Both ends are inclusive:
    // @253402300799 is the last second accepted, and one more is an error.
    const Case cases[] = {
        {{"format", "--zone", "Mars Standard Time", "HH"}, "unknown zone key 'Mars Standard Time'"},
        {{"format", "--at", "yesterday", "HH"}, "malformed time 'yesterday'"},
        {{"format", "--at", "2026-13-01T00:00:00Z", "HH"}, "malformed time"},
        {{"format", "--bogus", "HH"}, "unknown option '--bogus'"},
        {{"format", "--locale", "xx_NOPE", "HH"}, "unknown locale 'xx_NOPE'"},
        {{"format"}, "FORMAT is missing"},
        {{"format", "--zone"}, "option --zone needs a value"},
        // Moments outside the calendar's years are refused, not held at its ends.
        {{"format", "--at", "@253402300800", "HH"}, "out of range (from 0001-01-01T00:00:00.000Z to 9999-12-31T23:59:59.999Z, or @-62135596800 to @253402300799)"},
        {{"format", "--at", "@-62135596801", "HH"}, "time '@-62135596801' is out of range"},
        {{"format", "--at", "9999-12-31T23:30:00-01:00", "HH"}, "out of range"},
        {{"format", "--at", "0001-01-01T00:30:00+01:00", "HH"}, "out of range"},
        {{"format", "--at", "@1e5", "HH"}, "malformed time '@1e5'"},
        // Invisible characters in an echoed value are shown.
        {{"format", "--zone", "Tokyo Standard Time\r", "HH"}, R"(unknown zone key 'Tokyo Standard Time\r')"},
        {{"format", "--at", "2026-03-04\t09:05Z", "HH"}, R"(malformed time '2026-03-04\t09:05Z')"},
        {{"format", "--bo\x01gus", "HH"}, R"(unknown option '--bo\x01gus')"},
        {{"format", "--locale", "de\x1b[2J", "HH"}, R"(unknown locale 'de\x1b[2J')"},
    };
    for (const Case &c : cases) {
        const auto r = runProgram("quorvelctl", c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // With --help the required FORMAT may be missing: the command prints its own options and
    // succeeds.
    const auto help = runProgram("quorvelctl", {"format", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--zone KEY"));
}

TEST(CliZones, ListsTheCatalogueWesternmostFirst)
{
    const auto r = runProgram("quorvelctl", {"zones"});
    ASSERT_EQ(r.exitCode, 0);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // A lower limit, so that an empty or truncated list cannot pass just because the loop has
    // little to check.
    ASSERT_GT(lines.size(), 130);
    // Larger than any real offset in minutes, so the first line passes the order check.
    int previousBias = 100000;
    bool sawPacific = false;
    for (const QString &line : lines) {
        const QStringList f = line.split('\t');
        // An ASSERT, because the fields are read by index below. Empty parts are kept by this
        // split, so a line with a blank field still has five and is caught by the check on the
        // last one.
        ASSERT_EQ(f.size(), 5) << line.toStdString();
        EXPECT_FALSE(f[4].isEmpty()) << line.toStdString();
        // The bias is in minutes and positive west of Greenwich: 480 is UTC-08:00. Westernmost
        // first therefore means that the number falls from line to line.
        const int bias = f[2].toInt();
        // Equal values are allowed, since several zones share an offset.
        EXPECT_LE(bias, previousBias) << line.toStdString();
        previousBias = bias;
        if (f[1] == "Pacific Standard Time") {
            sawPacific = true;
            EXPECT_EQ(f[2], "480");
            EXPECT_EQ(f[3], "daylight");
            EXPECT_TRUE(f[0].startsWith("(UTC-08:00) "));
            EXPECT_EQ(f[4], "America/Los_Angeles");
        }
    }
    // The Pacific checks sit inside a condition; without this line they would be skipped unnoticed
    // if the entry disappeared.
    EXPECT_TRUE(sawPacific);
}

// Output that does not reach its reader (a full disk) is a failure with the reason.
TEST(Cli, OutputThatCannotBeWrittenIsStatusTwo)
{
    const QStringList commands[] = {
        {"--help"},
        {"version"},
        {"format", "--zone", "UTC", "dddd HH:mm"},
        {"zones"},
        {"reg", "export"},
        {"settings", "show", "Program"},
    };
    // Declared before the loop so that it stays in force for all the runs.
    quorvel::test::ScopedUserDirs dirs;
    for (const QStringList &args : commands) {
        // Opening /dev/full succeeds, but writing to it fails with ENOSPC, whose text is the
        // reason expected below. Only stdout is redirected, so stderr can still carry the message.
        const auto r = runProgramUnder("exec >/dev/full", "quorvelctl", args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("cannot write the output: No space left on device")) << r.err.toStdString();
    }
}

// The conventions of GNU tools, command by command.
TEST(CliConventions, HelpGoesToStdoutWithStatusZero)
{
    for (const char *command : {"format", "zones", "version", "strings", "reg", "render", "sync", "settings"})
        for (const char *flag : {"-h", "--help"}) {
            const auto r = runProgram("quorvelctl", {command, flag});
            EXPECT_EQ(r.exitCode, 0) << command << " " << flag << ": " << r.err.toStdString();
            // Matches "Usage" as well as "usage".
            EXPECT_TRUE(r.out.contains("sage")) << command << " " << flag << ": " << r.out.toStdString();
            EXPECT_EQ(r.err, "") << command << " " << flag;
        }
}

TEST(CliConventions, VersionAndUsage)
{
    // The option, its short form and the command must print the same line.
    for (const QStringList &args : {QStringList{"--version"}, QStringList{"-V"}, QStringList{"version"}}) {
        const auto r = runProgram("quorvelctl", args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, "Quorvel 0.1.0\n") << args.join(' ').toStdString();
    }
    // No command: the usage is the error, on stderr.
    const auto none = runProgram("quorvelctl", {});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_TRUE(none.err.contains("Usage: quorvelctl COMMAND"));
}

// Every usage error: a message on stderr, nothing on stdout, status 2.
TEST(CliConventions, UsageErrorsGoToStderrWithStatusTwo)
{
    // Some rows differ from a valid call by a single detail: --follow is a plain switch and takes
    // no value, it cannot be combined with a fixed --at, port 0 is refused, and the analog
    // picture, which RenderNeedsNoDisplay draws from the same skin, has no --out here.
    const QStringList cases[] = {
        {"--bogus"},
        {"format", "--follow=yes", "HH"},
        {"format", "--follow", "--at", "@0", "HH"},
        {"zones", "extra"},
        {"version", "extra"},
        {"strings", "--language"},
        {"strings", "--bogus", "101"},
        {"reg", "export", "--bogus"},
        {"render", "analog", "--skin=Images/clock0.cfg"},
        {"render", "tray", "--out", "x.png", "stray"},
        {"sync", "query", "--server", "host:0"},
        {"settings", "show"},
    };
    for (const QStringList &args : cases) {
        const auto r = runProgram("quorvelctl", args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, "") << args.join(' ').toStdString();
        // An error is either a message with the program's name in front or the usage text.
        EXPECT_TRUE(r.err.startsWith("quorvelctl: ") || r.err.startsWith("Usage")) << r.err.toStdString();
    }
}

// "--name=value" is "--name value"; after "--" an argument that looks like an option is an
// argument; text on stdout ends its lines with LF, never CR LF.
TEST(CliConventions, OptionFormsAndLineEnds)
{
    struct Case {
        QStringList args;
        const char *out;
    };
    // In the second row "--HH--" comes after "--", so it is the format itself: HH becomes 00 and
    // the dashes are copied. In the third, each "~|~" in the format starts a new output line.
    const Case cases[] = {
        {{"format", "--zone=Tokyo Standard Time", "--at=2026-03-04T09:05:00Z", "HH:mm"}, "18:05\n"},
        {{"format", "--zone", "UTC", "--at", "@0", "--", "--HH--"}, "--00--\n"},
        {{"format", "--zone", "UTC", "--at", "@0", "HH~|~mm~|~ss"}, "00\n00\n00\n"},
        {{"strings", "--", "101"}, "Monday\n"},
    };
    for (const Case &c : cases) {
        const auto r = runProgram("quorvelctl", c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
    }
    quorvel::test::ScopedUserDirs dirs;
    // The doubled backslash is C++ escaping; the program receives TrayClock\TooltipSchema with a
    // single one.
    for (const QStringList &args : {QStringList{"zones"}, QStringList{"settings", "show", "TrayClock\\TooltipSchema"}}) {
        const auto r = runProgram("quorvelctl", args);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains('\r')) << args.join(' ').toStdString();
    }
}

// Drawing needs no display: a dead one, even asked for by name, stops no picture, and
// "--out -" writes the PNG to stdout.
TEST(CliConventions, RenderNeedsNoDisplay)
{
    quorvel::test::ScopedUserDirs dirs;
    // Run through QProcess directly because the picture is binary: runProgram hands stdout back as
    // text, which PNG bytes would not survive.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", ":999");
    // With xcb and a display that does not exist, a Qt GUI application normally aborts at start,
    // so the command must not take its platform from these variables.
    env.insert("QT_QPA_PLATFORM", "xcb");
    p.setProcessEnvironment(env);
    p.start(quorvel::test::binDir() + "/quorvelctl", {"render", "analog", "--skin", "Images/clock0.cfg", "--out", "-"});
    // An ASSERT, because the exit code and output mean nothing while the process is still running.
    // The limit is 30 seconds.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The data has to start with the PNG signature, so any text printed before the picture gives a
    // null image.
    const QImage picture = QImage::fromData(p.readAllStandardOutput(), "PNG");
    EXPECT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 50);
}
