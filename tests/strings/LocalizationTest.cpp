// The localisation table: defaults, language-file merging, escapes, placeholder checks,
// the language list.
#include "strings/Localization.h"
#include "strings/LanguageCheck.h"

#include "core/IniFile.h"
#include "resources/Resources.h"
#include "platform/system/DataFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
using namespace quorvel::resources;

using namespace quorvel::core;

using namespace quorvel::strings;
using namespace quorvel;

namespace {

// Each test gets a fresh table of built-in texts and leaves none behind, so an override made in
// one test cannot reach the next. SetUp runs once per test and not once per table row, so tests
// that load several files call InitDefaultStrings themselves between them.
class Localization : public ::testing::Test {
protected:
    void SetUp() override { InitDefaultStrings(); }
    void TearDown() override { FreeStrings(); }

    // Writes a language file into the temporary folder and returns its path.
    QString writeLanguage(const QString &name, const QByteArray &text)
    {
        // The name may hold a subfolder, as in "home/quorvel/German.lng", but that folder must
        // exist already, since QFile does not create folders. An existing file of the same name is
        // replaced, and f is closed on return, so the path can be read at once.
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    // A failed ASSERT_TRUE leaves only this helper; the calling test goes on. Each call overwrites
    // the same Test.lng.
    void loadLanguage(const QByteArray &text) { ASSERT_TRUE(LoadLanguageFile(writeLanguage("Test.lng", text))); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(Localization, DefaultsComeFromTheBuiltInResource)
{
    // Having a table and having loaded a language file are two separate states; SetUp brings about
    // only the first.
    EXPECT_TRUE(StringsInitialised());
    EXPECT_FALSE(LanguageFileLoaded());
    // An id without a text, here 99999 and 0, gives an empty string and no error.
    const struct {
        int id;
        const char *text;
    } cases[] = {
        {101, "Monday"},
        {107, "Sunday"},
        {110, "Hook Library Load Error. Code = %d"},
        {203, "Apply"},
        {302, "Time Difference = %s.%s s"},
        {12005, "Additional Clock %d"},
        {12014, "Format String\nText\nBackground\nMargin"},
        {13015, "Are you sure to delete current schema?"},
        {21002, "<Default Language>"},
        {21025, "About ..."},
        {24008, "Choosed Hotkey already busy"},
        {99999, ""},
        {0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetLocalizedString(c.id), QString::fromUtf8(c.text)) << c.id;
    // 401 ends in the escape "\n\n": two line feeds once fetched.
    EXPECT_TRUE(GetLocalizedString(401).endsWith("site\n\n"));
    EXPECT_TRUE(GetLocalizedString(402).startsWith("\nWe strongly"));
}

TEST_F(Localization, LanguageFileOverridesAsWritten)
{
    // Put in by hand before the file is loaded, to show that loading merges into the table and
    // does not replace it.
    SetLocalizedString(50000, "kept");
    // Keys are read as decimal numbers, so "00101" and "101" are the same id. Keys that are not
    // positive numbers are skipped, and an id unknown to the built-in table, 60000, is added. For
    // 202 the first value is the empty one, which leaves "Cancel" in place; the later "Abbrechen"
    // is not used.
    loadLanguage("; comment 00101 = Nope\n"
                 "[Other]\n00102=wrong section\n"
                 "[Common]\n"
                 "00101 = Montag\n"
                 "110=\n"                 // empty: the default stays
                 "abc=ignored\n0=ignored\n-5=ignored\n00x1=ignored\n"
                 "203=Anwenden\\tjetzt\n"
                 "60000=neu\n"
                 "00201=OK\n00201=second value\n"
                 "00202=\n00202=Abbrechen\n");
    EXPECT_TRUE(LanguageFileLoaded());
    const struct {
        int id;
        const char *text;
    } cases[] = {
        {101, "Montag"},
        {102, "Tuesday"},
        {110, "Hook Library Load Error. Code = %d"},
        {203, "Anwenden\tjetzt"},
        {60000, "neu"},
        {50000, "kept"},
        // A key that appears twice has its first value, as any lookup by key.
        {201, "OK"},
        {202, "Cancel"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetLocalizedString(c.id), QString::fromUtf8(c.text)) << c.id;
    // Text converted carelessly to a number becomes 0, so a skipped key such as "abc" could show
    // up here as an entry with id 0.
    for (const TLocalizedString &s : LocalizedStrings())
        EXPECT_GT(s.id, 0);
    // Escapes are stored as written and decoded on every fetch.
    const auto all = LocalizedStrings();
    // The list is held in one variable so that begin and end belong to the same container and the
    // iterator stays valid for the checks below.
    const auto it = std::find_if(all.begin(), all.end(), [](const TLocalizedString &s) { return s.id == 203; });
    // Must stop the test on failure, because the next line dereferences the iterator.
    ASSERT_NE(it, all.end());
    EXPECT_EQ(it->text, "Anwenden\\tjetzt");
}

TEST_F(Localization, MergingLooksEachIdUpOnce)
{
    // The test counts lookup steps and not time, so it does not depend on the machine's speed.
    // With 5000 ids the limit is 20000 steps, while searching the section from its start for each
    // id would take about 12.5 million.
    constexpr int kIds = 5000;
    QByteArray text = "[Common]\n";
    for (int id = 1; id <= kIds; ++id)
        text += QByteArray::number(100000 + id) + "=t\n";
    const IniFile ini = IniFile::parse(text);
    // Merges the parsed object directly instead of loading a file, because the step counter read
    // below belongs to this very object. The return value is the number of texts taken over.
    EXPECT_EQ(MergeCommonSection(ini), kIds);
    EXPECT_EQ(GetLocalizedString(100000 + kIds), "t");
    EXPECT_LE(ini.lookupSteps(), 4 * kIds);
}

// A translation that would not be used (an escape that cannot be decoded, placeholders
// that the built-in text does not have) is the built-in text wherever it is read, and its
// problem is logged once.
TEST_F(Localization, UnusableTranslationGivesTheBuiltInTextLoggedOnce)
{
    // Octal 777 is 511 and octal 400 is 256, both above the largest code, 255. The literal is
    // split after \x9c because the "be" of "ber" would otherwise be read as more hex digits.
    loadLanguage("[Common]\n"
                 "00303=Fehler \\777\n"
                 "23001=Kalender \\400\n"
                 "23008=\xc3\x9c" "ber %s\n"
                 "23009=Einstellungen\n"
                 "70000=Ohne \\777\n");
    // Static because a message handler is a plain function pointer: the lambda can capture
    // nothing, yet may use a static variable. It outlives the test, so it is cleared in case the
    // test is run again in the same process.
    static QStringList logged;
    logged.clear();
    // The handler applies to the whole process, so messages of other categories arrive here too;
    // they are dropped to keep the count below exact.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &m) {
        if (QByteArray(context.category) == "quorvel.strings")
            logged << m;
    });
    const struct {
        int id;
        const char *shown;
        const char *problem;  // a part of TextProblem's answer, or nothing
    } cases[] = {
        {303, "Failed to get atomic time", "Numeric constant too large."},
        {23001, "Show Calendar", "Numeric constant too large."},
        {23008, "About ...", "placeholders (text) differ from the built-in text's (none)"},
        {23009, "Einstellungen", nullptr},
        {70000, "", "Numeric constant too large."},  // no built-in text to fall back on
    };
    // Two rounds with three kinds of read give six reads of each id, and still one log line for
    // each bad text.
    for (int round = 0; round < 2; ++round)
        for (const auto &c : cases) {
            EXPECT_EQ(GetLocalizedString(c.id), QString::fromUtf8(c.shown)) << c.id;
            EXPECT_EQ(FormatLocalized(c.id), QString::fromUtf8(c.shown)) << c.id;
            // Unlike the log line, this answer is given on every call, so the second round must
            // find the same problem again.
            const std::optional<QString> problem = TextProblem(c.id);
            EXPECT_EQ(problem.has_value(), c.problem != nullptr) << c.id;
            if (problem && c.problem)
                EXPECT_TRUE(problem->contains(QString::fromUtf8(c.problem))) << problem->toStdString();
        }
    // Put back before the checks on the log, because a failing ASSERT_EQ returns at once and would
    // leave this handler in place for later tests.
    qInstallMessageHandler(previous);
    // One line each for 303, 23001, 23008 and 70000, in the order in which they were first read,
    // so index 2 is 23008. The good text 23009 adds none.
    ASSERT_EQ(logged.size(), 4) << logged.join('\n').toStdString();
    EXPECT_TRUE(logged[0].startsWith("text 303: Numeric constant too large.")) << logged[0].toStdString();
    EXPECT_TRUE(logged[2].startsWith("text 23008: its placeholders")) << logged[2].toStdString();
    // An id that the file does not mention keeps its built-in text, whatever is wrong with its
    // neighbours.
    EXPECT_EQ(GetLocalizedString(304), "Local time was successfully adjusted");
}

TEST_F(Localization, MissingFileOrSectionKeepsDefaultsButCountsAsLoaded)
{
    // The first text has a key before any section header and the second is an empty file; neither
    // has a Common section to merge.
    for (const QByteArray &text : {QByteArray("00101=Montag\n"), QByteArray()}) {
        InitDefaultStrings();
        ASSERT_TRUE(LoadLanguageFile(writeLanguage("Empty.lng", text)));
        EXPECT_TRUE(LanguageFileLoaded());
        EXPECT_EQ(GetLocalizedString(101), "Monday");
    }
    InitDefaultStrings();
    // Neither the byte order mark before the header nor the carriage returns may become part of a
    // section name or a text, or 101 would not read exactly "Montag".
    ASSERT_TRUE(LoadLanguageFile(writeLanguage("Bom.lng", "\xEF\xBB\xBF[Common]\r\n00101=Montag\r\n")));
    EXPECT_EQ(GetLocalizedString(101), "Montag");
    InitDefaultStrings();
    // A path with no file behind it still gives success, so callers cannot use this result to tell
    // whether the file exists.
    EXPECT_TRUE(LoadLanguageFile(m_dir.filePath("Missing.lng")));
    EXPECT_TRUE(LanguageFileLoaded());
}

TEST_F(Localization, Utf16IsReadAndInvalidUtf8IsToldWithItsLine)
{
    // Encodes the same text in either byte order, with a byte order mark in front by which a
    // reader can tell them apart.
    const auto utf16 = [](QStringEncoder::Encoding e) {
        return QByteArray(QStringEncoder(e, QStringEncoder::Flag::WriteBom)(u"[Common]\r\n00101=Montag\r\n00102=Dienstag\r\n"));
    };
    const struct {
        QByteArray text;
        const char *monday;
        const char *tuesday;
        int badLine;  // 0: none
    } cases[] = {
        {utf16(QStringEncoder::Utf16LE), "Montag", "Dienstag", 0},
        {utf16(QStringEncoder::Utf16BE), "Montag", "Dienstag", 0},
        // The valid lines stay in force; the invalid one keeps the built-in text.
        {"[Common]\n00101=Montag\n00102=Diens\xe9tag\n", "Montag", "Tuesday", 3},
    };
    for (const auto &c : cases) {
        InitDefaultStrings();
        const QString path = writeLanguage("Test.lng", c.text);
        // Kept as the full result and not just tested as a bool, because a load can succeed and
        // still carry messages.
        const LanguageFileResult result = LoadLanguageFile(path);
        EXPECT_TRUE(result.loaded);
        EXPECT_EQ(GetLocalizedString(101), c.monday);
        EXPECT_EQ(GetLocalizedString(102), c.tuesday);
        // Valid files must give an empty list, so a needless warning fails the test as well.
        const QStringList problems = c.badLine ? QStringList{QStringLiteral("%1:%2: invalid UTF-8").arg(path).arg(c.badLine)} : QStringList{};
        EXPECT_EQ(result.messages, problems);
    }
}

TEST_F(Localization, OnlyRegularFilesOfAtMostTheCapAreRead)
{
    const QString fifo = m_dir.filePath("Fifo.lng");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Valid text stands at the start of the oversized file: if any of it were merged, 101 would
    // read "Montag" and the last check of the loop would fail.
    const QString huge = writeLanguage("Huge.lng", "[Common]\n00101=Montag\n");
    // One byte above the cap is the smallest size that must be refused.
    ASSERT_TRUE(QFile::resize(huge, kMaxLanguageFileBytes + 1));
    const struct {
        QString path;
        const char *problem;
    } cases[] = {
        {fifo, "not a regular file"},  // no writer: must not wait for one
        {"/dev/zero", "not a regular file"},
        {m_dir.path(), "not a regular file"},
        {huge, "larger than 16777216 bytes"},
        {m_dir.filePath("Missing.lng"), "No such file"},
    };
    for (const auto &c : cases) {
        InitDefaultStrings();
        const LanguageFileResult result = LoadLanguageFile(c.path);
        // A refused file counts as loaded with the built-in texts in force; what went wrong is
        // told only in the messages.
        EXPECT_TRUE(result.loaded);
        EXPECT_TRUE(LanguageFileLoaded());
        // Stops the test if the count is wrong, since the lines below read the first message by
        // index.
        ASSERT_EQ(result.messages.size(), 1) << c.path.toStdString();
        EXPECT_TRUE(result.messages[0].contains(c.path)) << result.messages[0].toStdString();
        EXPECT_TRUE(result.messages[0].contains(QLatin1String(c.problem))) << result.messages[0].toStdString();
        EXPECT_EQ(GetLocalizedString(101), "Monday");
    }
}

TEST_F(Localization, NoTableMeansNoChanges)
{
    // Undoes SetUp's table. The test makes a new one before it ends, which TearDown then frees.
    FreeStrings();
    EXPECT_FALSE(StringsInitialised());
    // The load fails for want of a table, not because of the file; with a table even a missing
    // file counts as loaded.
    EXPECT_FALSE(LoadLanguageFile(writeLanguage("X.lng", "[Common]\n101=x\n")));
    EXPECT_FALSE(LanguageFileLoaded());
    EXPECT_FALSE(SetLocalizedString(101, "x"));
    EXPECT_EQ(GetLocalizedString(101), "");
    InitDefaultStrings();  // and a new table starts from the defaults again
    EXPECT_EQ(GetLocalizedString(101), "Monday");
}

TEST_F(Localization, TranslationWithOtherPlaceholdersIsNotUsed)
{
    // What must agree is the number, kinds and order of the placeholders. Width and precision may
    // differ, so "%.2d" is accepted and turns 3 into "03", and so may the text between them, as in
    // "%s,%s".
    const struct {
        int id;
        const char *translation;
        // The caller's arguments are made for the built-in text, which is why the fallback can
        // always be filled with them.
        QList<FormatArg> args;
        const char *out;
    } cases[] = {
        {12005, "Weitere Uhr %d", {3}, "Weitere Uhr 3"},
        {12005, "Weitere Uhr %.2d", {3}, "Weitere Uhr 03"},
        {12005, "Weitere Uhr %s", {3}, "Additional Clock 3"},
        {12005, "Uhr %d von %d", {3}, "Additional Clock 3"},
        {12005, "Weitere Uhr", {3}, "Additional Clock 3"},
        {12005, "Weitere Uhr \\x25s", {3}, "Additional Clock 3"},  // "%s" brought in by an escape
        // Escapes are decoded before the comparison: one that adds a placeholder to a text
        // that looks right, or makes the one the text needs.
        {12005, "Uhr %d \\x25s", {3}, "Additional Clock 3"},
        {12005, "Uhr \\x25d", {3}, "Uhr 3"},
        {12005, "Weitere Uhr %d%%", {3}, "Weitere Uhr 3%"},
        {302, "Zeitunterschied = %s,%s s", {"+1", "250"}, "Zeitunterschied = +1,250 s"},
        {302, "Zeitunterschied = %d s", {"+1", "250"}, "Time Difference = +1.250 s"},
        {110, "Fehler %n", {7}, "Hook Library Load Error. Code = 7"},
        {101, "Montag %s", {}, "Monday"},
    };
    for (const auto &c : cases) {
        // Several rows change the same id, so each one starts again from the built-in texts.
        InitDefaultStrings();
        // Setting a text that does not fit succeeds; the comparison with the built-in text is made
        // when it is read.
        ASSERT_TRUE(SetLocalizedString(c.id, QString::fromUtf8(c.translation)));
        EXPECT_EQ(FormatLocalizedList(c.id, c.args), QString::fromUtf8(c.out)) << c.translation;
    }
    EXPECT_EQ(FormatLocalized(13003, 2), "Additional Item 2");
    EXPECT_EQ(FormatLocalized(301, QString("127.0.0.1:1234")), "Processing server 127.0.0.1:1234");
    // This gives the built-in text as a pattern, with its placeholder not filled in.
    EXPECT_EQ(DefaultLocalizedString(12005), "Additional Clock %d");
}

TEST_F(Localization, CallerArgumentsMustFitTheBuiltInText)
{
    // A bad translation can be replaced by the built-in text, but arguments that do not fit the
    // built-in text leave nothing to fall back on, so the call throws. The three cases are a text
    // for "%d", numbers for two "%s", and an argument for a text without placeholders.
    EXPECT_THROW(FormatLocalized(12005, QString("x")), std::invalid_argument);
    EXPECT_THROW(FormatLocalized(302, 1, 2), std::invalid_argument);
    EXPECT_THROW(FormatLocalized(101, 1), std::invalid_argument);
    // An id without a built-in text is formatted as it stands, checked against the arguments.
    SetLocalizedString(70000, "Nur %d");
    EXPECT_EQ(FormatLocalized(70000, 5), "Nur 5");
    // A text of digits is not converted to a number: "5" is refused where 5 is accepted.
    EXPECT_THROW(FormatLocalized(70000, "5"), std::invalid_argument);
}

TEST_F(Localization, GermanLanguageFileEndToEnd)
{
    // The shipped file itself is read here, not one written by the test.
    const QString german = QDir(test::binDir()).filePath("German.lng");
    // Needed because loading a missing file also succeeds; without this check its absence would
    // show only as a row of untranslated texts.
    ASSERT_TRUE(QFile::exists(german)) << german.toStdString();
    ASSERT_TRUE(LoadLanguageFile(german));
    EXPECT_EQ(GetLocalizedString(106), "Samstag");
    // The literal is split after \x9c because the "be" that follows would otherwise count as hex
    // digits.
    EXPECT_EQ(GetLocalizedString(203), QString::fromUtf8("\xc3\x9c" "bernehmen"));
    EXPECT_EQ(FormatLocalized(12005, 2), "Weitere Uhr 2");
    // Both parts are passed as texts, so the sign of "-0" and the leading zeros of "004" survive;
    // as numbers they would be lost.
    EXPECT_EQ(FormatLocalized(302, "-0", "004"), "Zeitunterschied = -0.004 s");
    EXPECT_TRUE(GetLocalizedString(401).endsWith("bereit\n\n"));
}

// Every shipped language file is complete: each built-in text has a translation with the same
// placeholders and readable escapes (a text added later fails here until every file has it),
// and a text reads as in English only where the word is the same in that language too, or is
// a name, a unit or a sample format's caption (which shows the format's output).
TEST_F(Localization, EveryShippedLanguageTranslatesEveryText)
{
    // These ids are exempt from the "differs from English" check in every language; sameWords
    // below adds exemptions for one language. An exempt text must still be present and have the
    // right placeholders.
    const QList<int> namesAndSamples = {201, 12012, 12088, 13120, 13121, 13173, 13174, 13175, 13176, 13177, 13178,
                                        15013, 16004, 16006, 16010, 21028, 21029, 24009, 24010, 24011, 24012};
    const struct {
        const char *language;
        QList<int> sameWords;  // "Menu", "Visible", "Vertical", "General", ...
    } shipped[] = {
        {"German", {}},
        {"French", {11009, 12082, 13019, 13116, 13117, 14021, 21013}},
        {"Spanish", {12001, 12082, 12090, 12091, 12092, 13019, 14009, 14010, 14021, 21001}},
        {"Portuguese (Brazil)", {11009, 12013, 12082, 12091, 12092, 14009, 14010}},
        {"Italian", {11009}},
        {"Polish", {11008, 11009}},
        {"Russian", {}},
        {"Chinese (Simplified)", {}},
        {"Japanese", {}},
        {"Arabic", {}},
    };
    // Collected before the first language file is loaded, since a file may add ids of its own to
    // the table.
    QList<int> builtInIds;
    for (const TLocalizedString &s : LocalizedStrings())
        builtInIds << s.id;
    for (const auto &l : shipped) {
        SCOPED_TRACE(l.language);
        const QString path = QDir(test::binDir()).filePath(QString::fromUtf8(l.language) + ".lng");
        // The file is read on its own first, because after merging a missing text can no longer be
        // told from a translation equal to the English one.
        const auto ini = IniFile::load(path);
        ASSERT_TRUE(ini) << path.toStdString();
        EXPECT_TRUE(ini->encodingProblems(path).isEmpty());
        QSet<int> translated;
        // An empty value does not count as a translation, as merging would leave the built-in
        // text. A key that is no number gives 0, which is the id of no text.
        for (const IniFile::Entry &e : ini->entries("Common"))
            if (!e.value.isEmpty())
                translated.insert(e.key.toInt());
        const platform::Report check = CheckLanguageFile(path);
        EXPECT_TRUE(check.ok()) << check.joined().toStdString();
        // Merging keeps what is already in the table, so without a fresh one a text missing from
        // this file could still show the previous language's translation.
        InitDefaultStrings();
        ASSERT_TRUE(LoadLanguageFile(path));
        for (int id : builtInIds) {
            EXPECT_TRUE(translated.contains(id)) << "no text " << id;
            // GetLocalizedString returns decoded text while the default is stored with its
            // escapes, so the default is decoded too before the two are compared.
            const QString text = GetLocalizedString(id), builtIn = decodeEscapes(*DefaultLocalizedString(id));
            EXPECT_EQ(placeholderKinds(text), placeholderKinds(builtIn)) << id;
            if (!namesAndSamples.contains(id) && !l.sameWords.contains(id)) {
                // This also catches a translation that cannot be used, because it is read as the
                // built-in text.
                EXPECT_NE(text, builtIn) << id;
            }
        }
    }
}

// Right to left: a language file says so for its language; without a file the locale of the
// messages decides.
TEST_F(Localization, TheLayoutDirectionFollowsTheLanguageFileElseTheLocale)
{
    // One locale for each direction, so that for either file below one of the two disagrees with
    // it and the file has to win.
    const QLocale hebrew("he_IL"), american("en_US");
    // No language file has been loaded at this point, so the locale alone decides.
    EXPECT_EQ(InterfaceLayoutDirection(hebrew), Qt::RightToLeft);
    EXPECT_EQ(InterfaceLayoutDirection(american), Qt::LeftToRight);
    const struct {
        const char *file;
        Qt::LayoutDirection direction;
    } cases[] = {{"Arabic.lng", Qt::RightToLeft}, {"German.lng", Qt::LeftToRight}};
    for (const auto &c : cases) {
        InitDefaultStrings();
        ASSERT_TRUE(LoadLanguageFile(QDir(test::binDir()).filePath(QLatin1String(c.file))));
        EXPECT_EQ(LanguageFileIsRightToLeft(), c.direction == Qt::RightToLeft) << c.file;
        for (const QLocale &messages : {hebrew, american})
            EXPECT_EQ(InterfaceLayoutDirection(messages), c.direction) << c.file;
    }
    FreeStrings();
    // Without a table the question is still allowed, and the answer is false.
    EXPECT_FALSE(LanguageFileIsRightToLeft());
}

// The first start's language: the file named after the locale's language with its
// territory or Han script, then the language alone, then another variant of it.
TEST_F(Localization, TheLocalesLanguageFindsItsFile)
{
    // The user's data folder becomes "home" under the temporary folder. The system folder "none"
    // is not created, so only the files written below can be found through these two settings.
    const test::ScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("home")));
    const test::ScopedEnv dataDirs("XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath("none")));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("home/quorvel"));
    // Two variants of Portuguese and one of Chinese, to reach both the exact match and the
    // fallback to another variant. The content does not matter, only the names.
    for (const char *file : {"German", "Portuguese (Brazil)", "Portuguese (Portugal)", "Chinese (Simplified)", "Arabic"})
        writeLanguage(QStringLiteral("home/quorvel/%1.lng").arg(QLatin1String(file)), "[Common]\n");
    // de_AT has no file for its territory and takes plain German. pt_AO finds neither its own
    // territory nor a plain Portuguese file and gets the Brazilian one. zh_SG matches by its
    // Simplified script, while zh_TW, written in Traditional, gets the only Chinese file there is.
    const struct {
        const char *locale;
        std::optional<QString> language;
    } cases[] = {
        {"de_AT", "German"},
        {"pt_BR", "Portuguese (Brazil)"},
        {"pt_PT", "Portuguese (Portugal)"},
        {"pt_AO", "Portuguese (Brazil)"},
        {"zh_CN", "Chinese (Simplified)"},
        {"zh_SG", "Chinese (Simplified)"},
        {"zh_TW", "Chinese (Simplified)"},
        {"ar_EG", "Arabic"},
        {"fi_FI", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(languageForLocale(QLocale(QLatin1String(c.locale))), c.language) << c.locale;
    // The C locale names no language, so no file can match it.
    EXPECT_EQ(languageForLocale(QLocale::c()), std::nullopt);
}

TEST_F(Localization, LanguageListNamesTheLngFiles)
{
    QDir dir(m_dir.path());
    // The suffix is matched without regard to case and only the last one is cut off, so
    // "Fran.cais" keeps its inner dot. Hidden files are listed; "German.lng.bak" is not.
    for (const char *name : {"German.lng", "Fran.cais.lng", ".Hidden.lng", "UPPER.LNG", "notes.txt", "German.lng.bak"})
        writeLanguage(QLatin1String(name), "[Common]\n");
    // A folder is not offered as a language even if its name ends in .lng.
    dir.mkdir("Folder.lng");
    QStringList list = LanguageList(m_dir.path());
    // Guards takeFirst, which must not be called on an empty list.
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.takeFirst(), "<Default Language>");
    // Sorted because only the first place, that of the default entry, is fixed here.
    list.sort();
    EXPECT_EQ(list, QStringList({".Hidden", "Fran.cais", "German", "UPPER"}));

    loadLanguage("[Common]\n21002=<Standardsprache>\n");
    // A folder that does not exist leaves the default entry alone, and its caption is text 21002,
    // so it follows the loaded language.
    EXPECT_EQ(LanguageList(QDir(m_dir.path()).filePath("none")), QStringList{"<Standardsprache>"});
}

TEST_F(Localization, LanguageFoldersAreSearchedTheUsersFirst)
{
    const test::ScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("home")));
    // The order of this list counts: "a" is searched before "b", and the user's folder before
    // both.
    const test::ScopedEnv dataDirs("XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath("a") + ":" + m_dir.filePath("b")));
    for (const char *file : {"home/quorvel/German.lng", "a/quorvel/German.lng", "a/quorvel/Dutch.lng",
                             "b/quorvel/Dutch.lng", "b/quorvel/French.lng"}) {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QFileInfo(QLatin1String(file)).path()));
        writeLanguage(QLatin1String(file), "[Common]\n");
    }
    const QStringList list = LanguageList();
    EXPECT_EQ(list.value(0), "<Default Language>");
    // German and Dutch each lie in two folders but may be listed only once.
    for (const char *name : {"German", "Dutch", "French"})
        EXPECT_EQ(list.count(QLatin1String(name)), 1) << name;
    // Alphabetical order would put Dutch first; German leads because it lies in the user's folder,
    // which is searched before "a".
    EXPECT_LT(list.indexOf("German"), list.indexOf("Dutch"));
    EXPECT_LT(list.indexOf("Dutch"), list.indexOf("French"));
    // The first folder that has the file wins, so Dutch comes from "a" and not "b". Of "../French"
    // only the last part counts. A language found nowhere still gets a path, in the program's data
    // folder.
    const struct {
        const char *language;
        QString path;
    } cases[] = {
        {"German", m_dir.filePath("home/quorvel/German.lng")},
        {"Dutch", m_dir.filePath("a/quorvel/Dutch.lng")},
        {"../French", m_dir.filePath("b/quorvel/French.lng")},
        {"Missing", QDir(platform::dataFolder()).filePath("Missing.lng")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LanguageFilePath(QLatin1String(c.language)), c.path) << c.language;
}

// No fixture here: finding the path needs no table of texts.
TEST(LanguageFilePath, StaysInTheDataFolder)
{
    for (const char *setting : {"German", "../German", "/etc/German"})
        EXPECT_TRUE(LanguageFilePath(QLatin1String(setting)).endsWith("/German.lng")) << setting;
    EXPECT_FALSE(LanguageFilePath("../German").contains(".."));
}


// A language file says whether it is written right to left; without one the locale does.
TEST_F(Localization, TheDirectionComesFromTheLanguageFileElseTheLocale)
{
    // A loaded file without the RightToLeft key counts as left to right, so it overrides even a
    // Hebrew locale.
    const struct {
        const char *locale;
        const char *file;  // null: no language file
        bool rightToLeft;
    } cases[] = {
        {"C", nullptr, false},
        {"he_IL", nullptr, true},
        {"ar_EG", nullptr, true},
        {"he_IL", "[Common]\n00101=Montag\n", false},  // a left-to-right language chosen
        {"C", "[Common]\nRightToLeft=1\n00101=x\n", true},
        {"he_IL", "[Common]\nRightToLeft=0\n", false},
        {"C", "[Other]\nRightToLeft=1\n", false},  // only the Common section counts
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + (c.file ? c.file : "no file"));
        // QLocale() copies the default locale, so setting it here decides what the check below
        // passes on.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        InitDefaultStrings();
        if (c.file)
            loadLanguage(c.file);
        EXPECT_EQ(InterfaceLayoutDirection(QLocale()) == Qt::RightToLeft, c.rightToLeft);
        // The key is no text.
        EXPECT_EQ(GetLocalizedString(0), QString());
    }
    // The default locale belongs to the whole process, so the system's is put back for the tests
    // that follow.
    QLocale::setDefault(QLocale::system());
}
