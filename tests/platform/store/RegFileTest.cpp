// The ".reg" text format: reading as the registry editor writes it, errors by line,
// and import/export round trips through a real store.
#include "platform/store/RegFile.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel::platform {
namespace {

// Builds the bytes by hand in two parts: the mark FF FE, then the encoded text. Tests use it
// wherever the reader has to recognise UTF-16LE from its first two bytes.
QByteArray utf16leWithBom(const QString &text)
{
    // With its default flags QStringEncoder writes no byte-order mark, so the return line below
    // puts FF FE in front itself; dropping that prefix would leave the text unmarked.
    QStringEncoder enc(QStringEncoder::Utf16LE);
    return QByteArray("\xFF\xFE") + QByteArray(enc.encode(text));
}

// The file as the registry editor writes it: CRLF, UTF-16LE, wrapped hex.
const QString kEditorFile = QStringLiteral(
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Quorvel]\r\n"
    "@=\"default text\"\r\n"
    "\"Quote\"=\"say \\\"hi\\\" C:\\\\dir\"\r\n"
    "\"Count\"=dword:0000002a\r\n"
    "\"Neg\"=dword:fffffffb\r\n"
    "\"Bin\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\r\n"
    "  17,18,19\r\n"
    "\"Path\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\r\n"
    "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"
    "\"Q\"=hex(b):01,00,00,00,00,00,00,00\r\n"
    "\"Empty\"=hex:\r\n"
    "\"Grüße\"=\"ünïcode\"\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ZintOptions\\TFoo]\r\n"
    "\"F\"=hex(0):\r\n");

// Parses one file that holds each kind of value data and compares values by position, so the order
// of the expected array must follow the order of lines in kEditorFile.
TEST(RegFile, ReadsTheEditorsUtf16FileWithEveryValueForm)
{
    // An ASSERT stops the test here when parsing fails, because the lines after it reach through
    // p-> into the document.
    const RegFileParse p = parseRegFile(utf16leWithBom(kEditorFile));
    ASSERT_TRUE(p) << p.status().line << ": " << p.status().message.toStdString();
    ASSERT_EQ(p->keys.size(), 2u);
    const RegFileKey &k = p->keys[0];
    EXPECT_EQ(k.hive, HKEY_CURRENT_USER);
    EXPECT_EQ(k.path, "Software\\Quorvel");
    QByteArray bin;
    // The wrapped hex holds 23 bytes (00 to 16) on its first line and 3 more (17, 18, 19) on the
    // continued one, so 26 bytes counting up from 0.
    for (int i = 0; i < 26; ++i)
        bin.append(char(i));
    // Hex forms differ in what they turn into. hex(2) is decoded as UTF-16LE and loses its closing
    // 00,00, giving "%HOME%"; hex(7) and hex(b) stay raw bytes, terminators included. The byte
    // literals with NULs inside need an explicit length, as QByteArray would otherwise stop at the
    // first NUL.
    const RegValue expected[] = {
        RegValue::string("", "default text"),
        RegValue::string("Quote", "say \"hi\" C:\\dir"),
        RegValue::dword("Count", 42),
        RegValue::dword("Neg", 0xFFFFFFFBu),
        RegValue::binary("Bin", bin),
        RegValue::string("Path", "%HOME%", REG_EXPAND_SZ),
        RegValue::binary("Multi", QByteArray("a\0\0\0b\0\0\0\0\0", 10), 7),
        RegValue::binary("Q", QByteArray("\x01\0\0\0\0\0\0\0", 8), 11),
        RegValue::binary("Empty", QByteArray()),
        RegValue::string(QString::fromUtf8("Grüße"), QString::fromUtf8("ünïcode")),
    };
    // Must stay an ASSERT: the loop below indexes k.values up to the size of the expected array.
    ASSERT_EQ(k.values.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(k.values[i].value, expected[i]) << i;
    EXPECT_EQ(p->keys[1].hive, HKEY_LOCAL_MACHINE);
    // "hex(0):" with nothing after the colon is a value with type REG_NONE and no data, not an
    // error.
    EXPECT_EQ(p->keys[1].values[0].value, RegValue::binary("F", {}, REG_NONE));

    // The same text in UTF-8, with and without a byte-order mark, reads the same.
    for (const QByteArray &utf8 : {kEditorFile.toUtf8(), QByteArray("\xEF\xBB\xBF") + kEditorFile.toUtf8()}) {
        const RegFileParse q = parseRegFile(utf8);
        ASSERT_TRUE(q);
        EXPECT_EQ(q->keys[0].values.size(), k.values.size());
        // Index 9 is the "Grüße" value, whose name and text are the part of the file outside
        // ASCII, so this is where a wrong choice of encoding would show.
        EXPECT_EQ(q->keys[0].values[9].value, expected[9]);
    }
}

// UTF-16 text with an unpaired surrogate (which Qt's decoder lets through) is refused at
// its line: stored, it could not be exported as the same text.
TEST(RegFile, UnpairedSurrogateIsRefusedAtItsLine)
{
    const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"v");
    QByteArray bytes("\xFF\xFE");
    // Writes each UTF-16 unit low byte first, matching the FF FE mark set above. For example '['
    // (0x005B) becomes 5B 00.
    for (const QChar c : text)
        bytes += char(c.unicode() & 0xff), bytes += char(c.unicode() >> 8);
    // Both bytes are D8, so the unit is 0xD8D8, inside the high-surrogate range D800 to DBFF. The
    // next unit is a plain quote, which cannot complete the pair.
    bytes += QByteArray("\xD8\xD8", 2);  // a high surrogate with no low one after it
    for (const char c : QByteArray("\"=\"x\"\r\n"))
        bytes += c, bytes += '\0';
    const RegFileParse p = parseRegFile(bytes);
    ASSERT_FALSE(p);
    EXPECT_EQ(p.status().line, 4);
    EXPECT_TRUE(p.status().message.contains("unpaired surrogate")) << p.status().message.toStdString();
}

// Each case is a whole small file with one fault, run through parseRegFile; the test checks the
// reported line and that the message contains a fragment, so the wording around the fragment may
// change freely.
TEST(RegFile, ErrorsNameTheLine)
{
    const QString h = QStringLiteral("Windows Registry Editor Version 5.00\n\n");
    const struct {
        QString text;
        int line;
        const char *fragment;
    } cases[] = {
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n", 1, "not a registry file"},
        {"", 1, "not a registry file"},
        {h + "[HKEY_CLASSES_ROOT\\.txt]\n", 3, "HKEY_CLASSES_ROOT"},
        {h + "[HKEY_USERS\\x]\n", 3, "hive"},
        {h + "\"v\"=\"x\"\n", 3, "before any key"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=dword:123456789\n", 4, "dword"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=dword:xyz\n", 4, "dword"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=dword:0x12\n", 4, "dword"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=dword:+12\n", 4, "dword"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex:+f\n", 4, "hex byte"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex:0x1\n", 4, "hex byte"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex(0x2):41,00\n", 4, "type"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex:01,zz\n", 4, "hex byte"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex:01,\\\n  02,\\\n  0g\n", 4, "hex byte"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex:01,\\\n", 4, "ends inside"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex:01,02\\\n  3\n", 4, "\"023\" is not a hex byte"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex(2):41,00,42\n", 4, "UTF-16LE"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex(4):01,02\n", 4, "4 bytes"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=hex(zz):01\n", 4, "type"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=\"open\n", 4, "not closed"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=\"a\\nb\"\n", 4, "escape"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=\"a\" junk\n", 4, "after the value"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\" \"x\"\n", 4, "\"=\""},
        {h + "[HKEY_CURRENT_USER\\A]\nv=1\n", 4, "expected a key"},
        {h + "[HKEY_CURRENT_USER\\A\n", 3, "]"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=str:x\n", 4, "unknown value data"},
        {h + "[-HKEY_CURRENT_USER\\A]\n\"v\"=\"x\"\n", 4, "removed"},
        {h + "[HKEY_CURRENT_USER\\A]\n\"v\"=\"a" + QChar(0) + "b\"\n", 4, "NUL"},
    };
    for (const auto &c : cases) {
        // The cases use no byte-order mark, so they also go through the unmarked UTF-8 path.
        const RegFileParse p = parseRegFile(c.text.toUtf8());
        ASSERT_FALSE(p) << c.text.toStdString();
        EXPECT_EQ(p.status().line, c.line) << c.text.toStdString();
        EXPECT_TRUE(p.status().message.contains(QLatin1String(c.fragment)))
            << c.text.toStdString() << " -> " << p.status().message.toStdString();
    }
    const RegFileParse bad = parseRegFile(h.toUtf8() + "[HKEY_CURRENT_USER\\A]\n\"v\"=\"\xC3\x28\"\n");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.status().line, 4);
}

// Gives each test an empty store in a folder of its own, plus a helper that loads text into it.
class RegFileStore : public ::testing::Test {
protected:
    // Declared before reg, so it is destroyed after it: the store closes its file before the
    // folder is removed. Swapping the two would also leave reg without a path to start from.
    QTemporaryDir dir;
    Registry reg{dir.filePath("reg.sqlite3")};

    // Parses and imports text that is expected to succeed. The ASSERTs return from this helper
    // alone; after a failure here the calling test goes on, and its own checks then run against a
    // store without these entries.
    void import(const QString &text)
    {
        const RegFileParse p = parseRegFile(text.toUtf8());
        ASSERT_TRUE(p) << p.status().message.toStdString();
        const RegStatus st = importRegFile(reg, *p);
        ASSERT_TRUE(st.ok()) << st.message.toStdString();
    }
};


// Hex data reads as if its continued lines were joined, digits of a byte and its comma on
// either side of a continuation, digits in either case.
TEST(RegFile, HexDataReadsAsIfItsLinesWereJoined)
{
    const QString k = QStringLiteral("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n\"v\"=hex:");
    // In the second case the 0 before the backslash and the 2 on the next line form the byte 02.
    // The fourth shows that spaces around commas are skipped and a trailing comma adds no byte;
    // the last, that a single digit is a whole byte.
    const struct {
        QString data;
        QByteArray bytes;
    } cases[] = {
        {"0a,0B,\\\n  ff\n", "\x0a\x0b\xff"},
        {"01,0\\\n  2,03\n", "\x01\x02\x03"},
        {"01,02\\\n  ,03\n", "\x01\x02\x03"},
        {"01, 02 ,\\\n  03,\n", "\x01\x02\x03"},
        {"1,2\n", "\x01\x02"},
    };
    for (const auto &c : cases) {
        const RegFileParse p = parseRegFile((k + c.data).toUtf8());
        ASSERT_TRUE(p) << c.data.toStdString() << ": " << p.status().message.toStdString();
        // Both sides are turned into hex digits, so a mismatch prints as readable text instead of
        // control bytes.
        EXPECT_EQ(p->keys.at(0).values.at(0).value.data.toHex(), c.bytes.toHex()) << c.data.toStdString();
    }
}

// The offending text is quoted with its invisible characters shown.
TEST(RegFile, ErrorsShowInvisibleCharactersOfTheOffendingText)
{
    const QString k = QStringLiteral("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n");
    // A CR without an LF does not end a line: "junk" and "more" are quoted together with \r
    // between them. In the last case the key name holds an escape byte, which a terminal would act
    // on if the message passed it through raw; it has to arrive as the four characters \x1b.
    const struct {
        QString text;
        const char *message;
    } cases[] = {
        {k + "\"v\"=dword:12\t34\n", "\"12\\t34\" is not a dword"},
        {k + "\"v\"=\"a\" junk\rmore\n", "after the value: \"junk\\rmore\""},
        {k + "\"v\"=hex:0\x7f\n", "\"0\\x7f\" is not a hex byte"},
        {k + "[HKEY_USERS\\x\x1b[31m]\n", "\"HKEY_USERS\\x\\x1b[31m\" is not in a hive"},
    };
    for (const auto &c : cases) {
        const RegFileParse p = parseRegFile(c.text.toUtf8());
        ASSERT_FALSE(p) << c.text.toStdString();
        EXPECT_TRUE(p.status().message.contains(QLatin1String(c.message))) << p.status().message.toStdString();
    }
}

// Follows the data all the way round: UTF-16 text to document, to store, to a second document, to
// UTF-8 text and back to a third document, which must equal the first in paths, order, types and
// bytes.
TEST_F(RegFileStore, ExportOfAnImportReproducesKeysValuesAndTypes)
{
    const RegFileParse original = parseRegFile(utf16leWithBom(kEditorFile));
    ASSERT_TRUE(original);
    ASSERT_TRUE(importRegFile(reg, *original));

    RegFileDocument exported;
    ASSERT_TRUE(exportRegFile(reg, exported));
    const RegFileParse back = parseRegFile(formatRegFile(exported));
    ASSERT_TRUE(back) << back.status().message.toStdString();

    // The parents that the file names implicitly exist too, without values.
    std::vector<const RegFileKey *> withValues;
    // Importing Software\Quorvel also makes Software, which the export then lists as a key of its
    // own. Leaving out keys without values lines the rest up with the original, where both keys
    // have values.
    for (const RegFileKey &k : back->keys)
        if (!k.values.empty())
            withValues.push_back(&k);
    ASSERT_EQ(withValues.size(), original->keys.size());
    // Keys are paired by position, so this also checks that the export keeps the current user's
    // hive ahead of the local machine's, as in the source file.
    for (size_t i = 0; i < withValues.size(); ++i) {
        const RegFileKey &a = original->keys[i];
        const RegFileKey &b = *withValues[i];
        EXPECT_EQ(b.hive, a.hive);
        EXPECT_EQ(b.path, a.path);
        ASSERT_EQ(b.values.size(), a.values.size());
        for (size_t j = 0; j < a.values.size(); ++j)
            EXPECT_EQ(b.values[j].value, a.values[j].value) << a.values[j].value.name.toStdString();
    }
    // Wrapped lines stay within 80 columns.
    for (const QByteArray &line : formatRegFile(exported).split('\n'))
        EXPECT_LE(QString::fromUtf8(line).size(), 80) << line.constData();
}

// The first import builds a small tree and the second takes parts of it away. Removing a value or
// key that does not exist must not fail the import, which the helper checks for "never-there" and
// S\Nothing.
TEST_F(RegFileStore, RemovalsAndSubtreeExport)
{
    import("Windows Registry Editor Version 5.00\n"
           "[HKEY_CURRENT_USER\\S\\A]\n\"keep\"=\"1\"\n\"drop\"=\"2\"\n"
           "[HKEY_CURRENT_USER\\S\\A\\Child]\n\"x\"=dword:00000001\n"
           "[HKEY_CURRENT_USER\\S\\A1]\n\"y\"=\"z\"\n"
           "[HKEY_CURRENT_USER\\S\\B]\n\"w\"=\"text\"\n");
    import("Windows Registry Editor Version 5.00\n"
           "[HKEY_CURRENT_USER\\S\\A]\n\"drop\"=-\n\"never-there\"=-\n"
           "[-HKEY_CURRENT_USER\\S\\A\\Child]\n[-HKEY_CURRENT_USER\\S\\Nothing]\n");
    RegFileDocument doc;
    // The path is given in lower case on purpose: lookup ignores case, while the exported path
    // below comes back as the stored "S\A".
    ASSERT_TRUE(exportRegFile(reg, HKEY_CURRENT_USER, "s\\a", doc));
    ASSERT_EQ(doc.keys.size(), 1u);  // A1 is a sibling, not a child
    EXPECT_EQ(doc.keys[0].path, "S\\A");
    // "drop" went with the second import, so "keep" alone is left.
    ASSERT_EQ(doc.keys[0].values.size(), 1u);
    EXPECT_EQ(doc.keys[0].values[0].value.name, "keep");
    EXPECT_TRUE(reg.keyExists(HKEY_CURRENT_USER, "S\\A1"));
    // Asking for a subtree that does not exist is an error, unlike removing one during an import.
    EXPECT_EQ(exportRegFile(reg, HKEY_CURRENT_USER, "S\\Nothing", doc).code, RegError::NotFound);
}

TEST_F(RegFileStore, StringsTheQuotedFormCannotHoldTravelAsHex)
{
    const auto key = reg.createKey(HKEY_CURRENT_USER, "S", KEY_ALL_ACCESS);
    // A line break inside quotes would split the value over two lines of the file, and the reader
    // refuses a quoted string that is not closed on its line.
    ASSERT_TRUE(key->setValue(RegValue::string("lines", "one\r\ntwo")));
    RegFileDocument doc;
    ASSERT_TRUE(exportRegFile(reg, HKEY_CURRENT_USER, "S", doc));
    const QByteArray text = formatRegFile(doc);
    // The 1 in hex(1) carries the string type along, so the value reads back as a string and not
    // as plain binary.
    EXPECT_TRUE(text.contains("\"lines\"=hex(1):")) << text.constData();
    const RegFileParse back = parseRegFile(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->keys[0].values[0].value, RegValue::string("lines", "one\r\ntwo"));
}

// The import has to be one transaction: by the time the last entry fails, a new key has been
// written and an old one removed, and both must be undone.
TEST_F(RegFileStore, AFailingEntryLeavesTheStoreAsItWas)
{
    import("Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Old]\n\"v\"=\"1\"\n");
    const RegFileParse p = parseRegFile("Windows Registry Editor Version 5.00\n"
                                        "[HKEY_CURRENT_USER\\New]\n\"v\"=\"2\"\n"
                                        "[-HKEY_CURRENT_USER\\Old]\n"
                                        "[-HKEY_CURRENT_USER]\n");
    ASSERT_TRUE(p);
    int line = 0;
    const RegStatus st = importRegFile(reg, *p, &line);
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(line, 5);
    EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER, "New"));
    EXPECT_TRUE(reg.keyExists(HKEY_CURRENT_USER, "Old"));
}

// What the store refuses to make fails the import at the line that asks for it.
TEST_F(RegFileStore, KeysAndValuesBeyondTheLimitsFailAtTheirLine)
{
    const QString h = QStringLiteral("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Before]\n\"v\"=\"1\"\n");
    // Holds exactly kMaxKeyDepth components. Straight under the hive it is at the limit and is
    // accepted; one more "\L", or "Software" in front of it, is one level too many.
    const QString deep = QStringLiteral("\\L").repeated(kMaxKeyDepth);
    const struct {
        QString text;
        int line;  // 0: imported
    } cases[] = {
        {h + "[HKEY_CURRENT_USER" + deep + "\\L]\n", 5},
        {h + "[HKEY_CURRENT_USER\\Software" + deep + "]\n", 5},
        {h + "[HKEY_CURRENT_USER\\" + QString(kMaxKeyNameLength + 1, 'n') + "]\n", 5},
        {h + "[HKEY_CURRENT_USER\\A]\n\"x\"=\"1\"\n\"" + QString(kMaxValueNameLength + 1, 'v') + "\"=\"2\"\n", 7},
        {h + "[HKEY_CURRENT_USER" + deep + "]\n", 0},  // last: the others find no "Before"
    };
    for (const auto &c : cases) {
        const RegFileParse p = parseRegFile(c.text.toUtf8());
        ASSERT_TRUE(p) << p.status().message.toStdString();
        // Starts at 0 for each case, and a successful import must leave it there; the last case
        // relies on that.
        int line = 0;
        const RegStatus st = importRegFile(reg, *p, &line);
        EXPECT_EQ(line, c.line) << c.text.left(80).toStdString();
        EXPECT_EQ(st.code, c.line ? RegError::InvalidArgument : RegError::None) << st.message.toStdString();
        EXPECT_EQ(reg.keyExists(HKEY_CURRENT_USER, "Before"), c.line == 0) << "all or nothing";
    }
}

// The reader takes its device a chunk at a time: whatever falls on a chunk boundary (a
// character of two to four bytes, a surrogate pair, CR LF, a hex value's continuation, the
// byte-order mark itself) must read as it does in one piece.
TEST(RegFileReader, ReadsTheSameAtEveryChunkBoundary)
{
    QString text = kEditorFile;
    // Adds a character of three UTF-8 bytes and one of four, the latter also a surrogate pair in
    // UTF-16; the ü already there takes two bytes.
    text.replace("\"Grüße\"=\"ünïcode\"", QString::fromUtf8("\"Grüße\"=\"ünïcode € \U0001F600\""));
    QString lf = text;
    lf.replace("\r\n", "\n");
    // Big-endian output also comes without a mark, so the table puts FE FF in front of it.
    QStringEncoder be(QStringEncoder::Utf16BE);
    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"UTF-8, LF", lf.toUtf8()},
        {"UTF-8, CR LF", text.toUtf8()},
        {"UTF-8 with mark, CR LF", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16LE, CR LF", utf16leWithBom(text)},
        {"UTF-16BE, LF", "\xFE\xFF" + QByteArray(be.encode(lf))},
    };
    const RegFileParse whole = parseRegFile(lf.toUtf8());
    ASSERT_TRUE(whole);
    // Guards the replacement above: if its pattern ever stopped matching kEditorFile, the wide
    // characters would be missing and the chunk test would still pass without testing them.
    ASSERT_EQ(whole->keys.at(0).values.at(9).value.text(), QString::fromUtf8("ünïcode € \U0001F600"));
    for (const auto &f : files)
        for (const qint64 chunk : {1, 2, 3, 5, 7, 64}) {
            // A size of 1 splits whatever can be split. A size of 2 keeps UTF-16 units whole but
            // cuts each surrogate pair, and the odd sizes move the cut through units, CR LF and
            // the mark.
            QBuffer in;
            in.setData(f.bytes);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            RegFileReader reader(in, chunk);
            std::vector<RegFileEntry> entries;
            // next() gives nothing when the reading is over, which does not tell a clean end from
            // a failure; that is why error() is looked at straight after the loop.
            while (std::optional<RegFileEntry> e = reader.next())
                entries.push_back(std::move(*e));
            ASSERT_FALSE(reader.error()) << f.name << " in chunks of " << chunk << ": " << reader.error()->line << ": "
                                         << reader.error()->message.toStdString();
            // Walks the flat list of entries while the loops walk the nested document: a key's
            // entry comes first, then its values. Here the first key is entry 0, its ten values
            // are 1 to 10, the second key is 11 and its value 12.
            size_t i = 0;
            for (const RegFileKey &k : whole->keys) {
                ASSERT_LT(i, entries.size());
                const RegFileKey *key = std::get_if<RegFileKey>(&entries[i++]);
                ASSERT_TRUE(key) << f.name;
                EXPECT_EQ(key->path, k.path) << f.name << " in chunks of " << chunk;
                // Line numbers must agree as well, so CR LF has to count as one line end even when
                // a chunk boundary falls between the two characters.
                EXPECT_EQ(key->line, k.line) << f.name << " in chunks of " << chunk;
                for (const RegFileValue &v : k.values) {
                    ASSERT_LT(i, entries.size());
                    const RegFileValue *value = std::get_if<RegFileValue>(&entries[i++]);
                    ASSERT_TRUE(value) << f.name;
                    EXPECT_EQ(value->value, v.value) << f.name << " in chunks of " << chunk << ", line " << v.line;
                }
            }
            // The loops prove that nothing is missing; this proves that the reader gave nothing
            // extra.
            EXPECT_EQ(i, entries.size()) << f.name;
        }
}

// A device that serves its bytes and then fails, as a disk or a network file system can.
class FailingDevice : public QIODevice {
public:
    FailingDevice(QByteArray bytes, qint64 failAt) : m_bytes(std::move(bytes)), m_failAt(failAt) {}
    // A sequential device cannot seek, so the reader must manage with reading forward once, as
    // from a pipe.
    bool isSequential() const override { return true; }

protected:
    // Serves bytes up to m_failAt and then reports an error on each further read. If the bytes run
    // out before that point it returns 0, which is no error.
    qint64 readData(char *data, qint64 max) override
    {
        if (m_pos >= m_failAt) {
            setErrorString("Input/output error");
            return -1;
        }
        // The smallest of three limits: the caller's buffer, the bytes before the failure point
        // and the bytes left. With failAt at 1 << 30 the last one applies at the end of the data;
        // with failAt 100 short of the end the second one does.
        const qint64 n = std::min({max, m_failAt - m_pos, qint64(m_bytes.size()) - m_pos});
        std::memcpy(data, m_bytes.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    // QIODevice leaves this pure virtual, so it has to be defined although the device is opened
    // for reading.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_failAt;
    // Counted here because QIODevice::pos() stays 0 for a sequential device.
    qint64 m_pos = 0;
};

// A failure far into a file, after many chunks' worth of entries were written, leaves the
// store as it was: the text's own fault, and a device that stops serving.
TEST_F(RegFileStore, AFailureAfterManyChunksLeavesTheStoreAsItWas)
{
    import("Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Old]\n\"v\"=\"1\"\n");
    QByteArray big = "Windows Registry Editor Version 5.00\n\n[-HKEY_CURRENT_USER\\Old]\n";
    int lines = 3;
    // Each pass adds a key, a value and its continued line, hence three lines to the count. The
    // loop runs until the text is at least four chunks long, so that the reader cannot have it all
    // before the first entry is written.
    for (int i = 0; big.size() < 4 * RegFileReader::kChunkBytes; ++i, lines += 3)
        big += "[HKEY_CURRENT_USER\\New\\K" + QByteArray::number(i) + "]\n\"v\"=hex:01,02,\\\n  03\n";
    const struct {
        const char *name;
        QByteArray bytes;
        qint64 failAt;  // the byte where the device fails; past the end: it never does
        // 0 stands for a line that is not compared exactly: for the read error it depends on how
        // far the reader had come.
        int line;
        const char *says;
    } cases[] = {
        {"a bad last line", big + "\"w\"=dword:xyz\n", 1 << 30, lines + 1, "dword"},
        {"a read error", big, big.size() - 100, 0, "Input/output error"},
    };
    for (const auto &c : cases) {
        FailingDevice in(c.bytes, c.failAt);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        RegFileReader reader(in);
        int line = 0;
        const RegStatus st = importRegFile(reg, reader, &line);
        EXPECT_EQ(st.code, RegError::InvalidArgument) << c.name;
        EXPECT_TRUE(st.message.contains(c.says)) << c.name << ": " << st.message.toStdString();
        // The failure must also be held by the reader, which shows that it came from reading and
        // not from the store refusing an entry.
        ASSERT_TRUE(reader.error()) << c.name;
        if (c.line) {
            EXPECT_EQ(line, c.line) << c.name;
        }
        EXPECT_GT(line, 3) << c.name;
        EXPECT_TRUE(reg.keyExists(HKEY_CURRENT_USER, "Old")) << c.name;
        EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER, "New")) << c.name;
    }
}

// Keys that come back after others, in another case, deeper, or after their removal land on
// the keys they name; the export lists each key before its subkeys, subkeys and values in
// creation order, whichever order the store made them in. The same, in one import or two.
TEST_F(RegFileStore, KeysNamedAgainLandOnTheirKeyAndExportInTreeOrder)
{
    const QString first = "Windows Registry Editor Version 5.00\n"
                          "[HKEY_CURRENT_USER\\T\\A]\n\"b\"=\"1\"\n"
                          "[HKEY_CURRENT_USER\\T\\B]\n\"x\"=\"2\"\n"
                          "[HKEY_CURRENT_USER\\T\\B\\Gone]\n\"g\"=\"0\"\n";
    const QString second = "Windows Registry Editor Version 5.00\n"
                           "[HKEY_CURRENT_USER\\T\\a\\Deep\\Er]\n\"z\"=\"3\"\n"
                           "[HKEY_CURRENT_USER\\T\\b]\n\"a\"=\"4\"\n"
                           "[HKEY_CURRENT_USER\\t\\A]\n\"a\"=\"5\"\n\"B\"=\"6\"\n"
                           "[-HKEY_CURRENT_USER\\T\\B\\Gone]\n"
                           "[HKEY_CURRENT_USER\\T\\B\\Gone\\New]\n\"n\"=\"7\"\n";
    // In T\A, "B"="6" overwrites the value "b", which keeps its first name and its place ahead of
    // "a". Gone is listed without "g" because it was removed and then made anew as the parent of
    // New.
    const QByteArray expected = "Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_CURRENT_USER\\T]\n\n"
                                "[HKEY_CURRENT_USER\\T\\A]\n\"b\"=\"6\"\n\"a\"=\"5\"\n\n"
                                "[HKEY_CURRENT_USER\\T\\A\\Deep]\n\n"
                                "[HKEY_CURRENT_USER\\T\\A\\Deep\\Er]\n\"z\"=\"3\"\n\n"
                                "[HKEY_CURRENT_USER\\T\\B]\n\"x\"=\"2\"\n\"a\"=\"4\"\n\n"
                                "[HKEY_CURRENT_USER\\T\\B\\Gone]\n\n"
                                "[HKEY_CURRENT_USER\\T\\B\\Gone\\New]\n\"n\"=\"7\"\n\n";
    // Imports through a reader on a device, not through a parsed document, so each entry reaches
    // the store as it is read.
    const auto streamed = [this](const QString &text) {
        QBuffer in;
        in.setData(text.toUtf8());
        in.open(QIODevice::ReadOnly);
        RegFileReader reader(in);
        const RegStatus st = importRegFile(reg, reader);
        ASSERT_TRUE(st.ok()) << st.message.toStdString();
    };
    // section('\n', 1) drops the second text's header line, so the joined text is one file with
    // one header.
    const std::vector<QString> imports[] = {{first, second}, {first + second.section('\n', 1)}};
    for (const std::vector<QString> &texts : imports) {
        // Both rounds must start without T. In the first round there is nothing to delete and
        // deleteTree fails, so a failure is accepted as long as the key is absent.
        ASSERT_TRUE(reg.deleteTree(HKEY_CURRENT_USER, "T").ok() || !reg.keyExists(HKEY_CURRENT_USER, "T"));
        for (const QString &text : texts)
            streamed(text);
        QByteArray text;
        // The comma expression appends the piece and then returns true, which tells the export to
        // go on.
        ASSERT_TRUE(exportRegFile(reg, HKEY_CURRENT_USER, "T", [&](const QByteArray &b) { return text += b, true; }));
        EXPECT_EQ(text.toStdString(), expected.toStdString()) << texts.size() << " import(s)";
    }
}

// Export hands its text out in pieces while the store is read: the pieces make the same
// text as the document, none holds more than a small part of a large export, a missing key
// writes nothing, and a sink that fails stops it.
TEST_F(RegFileStore, ExportToASinkWritesPieceByPiece)
{
    QString text = "Windows Registry Editor Version 5.00\n";
    // arg() replaces both %1 marks at once, so each key and its value carry the same number.
    for (int i = 0; i < 4000; ++i)
        text += QString("[HKEY_CURRENT_USER\\Big\\K%1]\n\"v\"=\"value %1\"\n\"d\"=hex:00,01,02,03,04,05,06,07\n").arg(i);
    import(text);
    RegFileDocument doc;
    ASSERT_TRUE(exportRegFile(reg, doc));
    const QByteArray whole = formatRegFile(doc);
    // Guards the size check below: on a small export a single piece could hold the entire text.
    ASSERT_GT(whole.size(), 4 * 64 * 1024);
    QByteArray joined;
    qsizetype largest = 0;
    ASSERT_TRUE(exportRegFile(reg, [&](const QByteArray &b) {
        largest = std::max(largest, b.size());
        joined += b;
        return true;
    }));
    // Compared as a truth value, so that a mismatch does not print two texts of more than 256 KiB.
    EXPECT_TRUE(joined == whole);
    EXPECT_LT(largest, whole.size() / 2);

    QByteArray none;
    EXPECT_EQ(exportRegFile(reg, HKEY_CURRENT_USER, "Nope", [&](const QByteArray &b) { return none += b, true; }).code,
              RegError::NotFound);
    EXPECT_EQ(none, "");

    int calls = 0;
    // The first call returns true (1 < 2) and the second false (2 < 2). The export must stop there
    // with an Io error; a third call would raise the count to 3.
    const RegStatus st = exportRegFile(reg, [&](const QByteArray &) { return ++calls < 2; });
    EXPECT_EQ(st.code, RegError::Io);
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace quorvel::platform
