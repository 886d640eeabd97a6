// quorvelctl reg: export, import and delete as a user runs them, on a temporary registry.
#include "tests/support/KeyChain.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::test {
namespace {

// EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions that return
// void. The file is closed as f goes out of scope, so its bytes are on disk before a program
// started by the caller reads them. Writing a name again replaces the earlier content, and a
// folder inside the name must exist already.
QString writeFile(const ScopedUserDirs &dirs, const QString &name, const QByteArray &bytes)
{
    const QString path = dirs.path() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// Compared byte for byte, so it fixes the form of an export as well as its content: a key without
// values still gets its line and a blank one, values stand in this unsorted order, and hex data
// breaks after 22 bytes here, with two spaces before the rest. Past the C++ escapes the Format
// line reads "HH:mm \"x\" \\", which stands for the value HH:mm "x" \.
const QString kExport = QStringLiteral(
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software]\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Quorvel]\n"
    "@=\"clock\"\n"
    "\"Format\"=\"HH:mm \\\"x\\\" \\\\\"\n"
    "\"Count\"=dword:00000003\n"
    "\"Data\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
    "  16,17,18,19,1a,1b,1c,1d,1e,1f\n"
    "\"Path\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\n"
    "\"List\"=hex(7):61,00,00,00,00,00\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Quorvel\\Sub]\n"
    "\"v\"=\"1\"\n"
    "\n");

TEST(RegCli, ImportOfAnEditorFileExportsTheSameText)
{
    ScopedUserDirs dirs;
    // A copy, because kExport keeps its bare line feeds for the comparisons below.
    QString crlf = kExport;
    crlf.replace("\n", "\r\n");
    QStringEncoder enc(QStringEncoder::Utf16LE);
    // The two bytes are the UTF-16 little-endian byte order mark. QStringEncoder writes none
    // unless told to, so it is put in front by hand.
    const QString file = writeFile(dirs, "in.reg", QByteArray("\xFF\xFE") + QByteArray(enc.encode(crlf)));
    const auto imp = runProgram("quorvelctl", {"reg", "import", file});
    ASSERT_EQ(imp.exitCode, 0) << imp.err.toStdString();

    const auto all = runProgram("quorvelctl", {"reg", "export"});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_EQ(all.out.toStdString(), kExport.toStdString());

    // The key is asked for by the short root name and in other letter case, yet the output must
    // carry the full root name and the case in which the key was stored. The parents of Sub do not
    // appear, unlike in the export of everything.
    const auto sub = runProgram("quorvelctl", {"reg", "export", "HKCU\\software\\QUORVEL\\sub"});
    EXPECT_EQ(sub.exitCode, 0);
    EXPECT_EQ(sub.out.toStdString(), "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quorvel\\Sub]\n\"v\"=\"1\"\n\n");

    // Importing the export changes nothing.
    const QString again = writeFile(dirs, "again.reg", all.out.toUtf8());
    // This file is UTF-8 with bare line feeds and no byte order mark, so the second import also
    // covers the other accepted form. Each key and value exists by now, and must be overwritten in
    // place: a duplicate or a changed order would show in the next export.
    ASSERT_EQ(runProgram("quorvelctl", {"reg", "import", again}).exitCode, 0);
    EXPECT_EQ(runProgram("quorvelctl", {"reg", "export"}).out.toStdString(), kExport.toStdString());
}

// In each case the lines before the faulty one are valid and would change the store: they add key
// B, and the second case also deletes A. An import that applied lines as it read them would
// therefore leave a trace in the export, even though it stops with an error.
TEST(RegCli, ImportErrorNamesTheLineAndChangesNothing)
{
    ScopedUserDirs dirs;
    const QString good = writeFile(dirs, "good.reg", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"v\"=\"1\"\n");
    ASSERT_EQ(runProgram("quorvelctl", {"reg", "import", good}).exitCode, 0);
    const QString before = runProgram("quorvelctl", {"reg", "export"}).out;
    const struct {
        QByteArray text;
        const char *where;
    } cases[] = {
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\B]\n\"v\"=\"2\"\n[HKEY_USERS\\x]\n", ":4:"},
        {"Windows Registry Editor Version 5.00\n[-HKEY_CURRENT_USER\\A]\n[HKEY_CURRENT_USER\\B]\n\"v\"=dword:1x\n", ":4:"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\B]\n\"v\"=\"2\"\n[-HKEY_LOCAL_MACHINE]\n", ":4:"},
    };
    for (const auto &c : cases) {
        const QString bad = writeFile(dirs, "bad.reg", c.text);
        const auto r = runProgram("quorvelctl", {"reg", "import", bad});
        EXPECT_EQ(r.exitCode, 2) << c.text.constData();
        EXPECT_TRUE(r.err.contains(bad + c.where)) << r.err.toStdString();
        EXPECT_EQ(runProgram("quorvelctl", {"reg", "export"}).out.toStdString(), before.toStdString()) << c.text.constData();
    }
}

// A text of many chunks in the form export writes, so that its export is the same text.
QByteArray manyKeys(int count)
{
    // The three parent keys are written out although they hold no values, since an export lists
    // them too and the result must match it exactly.
    QByteArray text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n\n"
                      "[HKEY_CURRENT_USER\\Software\\Quorvel]\n\n[HKEY_CURRENT_USER\\Software\\Quorvel\\Big]\n\n";
    // Keys follow in the order of i, so K2 stands before K10. Comparing the export with this text
    // therefore also demands the order of creation, not an alphabetical one.
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        // For i = 255 this gives key K255, the text "välue 255" and dword:000000ff: lower-case
        // hex, padded to eight digits as an export has it. The ä takes two bytes in UTF-8, so a
        // reader that decodes each chunk by itself could split it at a chunk's edge.
        text += "[HKEY_CURRENT_USER\\Software\\Quorvel\\Big\\K" + n + "]\n\"Text\"=\"v\xC3\xA4lue " + n +
                "\"\n\"Count\"=dword:" + QByteArray::number(i, 16).rightJustified(8, '0') +
                "\n\"Data\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
                "  16,17,18,19,1a,1b,1c,1d,1e,1f\n\n";
    }
    return text;
}

// Files of many read chunks, as the registry editor writes them (UTF-16, CR LF) and as
// export writes them (UTF-8 from standard input), import whole; a fault at the end of one
// leaves the store as it was.
TEST(RegCli, LargeFilesImportWholeOrNotAtAll)
{
    ScopedUserDirs dirs;
    const QByteArray text = manyKeys(2000);
    // Guards the premise of the test: if manyKeys is ever shortened, this fails at 262144 bytes or
    // less instead of letting the checks below pass on a small file.
    ASSERT_GT(text.size(), 4 * 64 * 1024);
    QStringEncoder enc(QStringEncoder::Utf16LE);
    const QString editor = writeFile(dirs, "editor.reg", "\xFF\xFE" + QByteArray(enc.encode(QString::fromUtf8(text).replace("\n", "\r\n"))));
    const auto imp = runProgram("quorvelctl", {"reg", "import", editor});
    ASSERT_EQ(imp.exitCode, 0) << imp.err.toStdString();
    const auto all = runProgram("quorvelctl", {"reg", "export"});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both texts, hundreds of kilobytes
    // each, on a difference.
    EXPECT_TRUE(all.out.toUtf8() == text) << "export differs from the file imported";

    const QString plain = writeFile(dirs, "plain.reg", text);
    // The shell's exec with only a redirection replaces its own standard input, which the program
    // then inherits; "-" makes import read from there. The quotes keep a path with spaces in one
    // piece.
    ASSERT_EQ(runProgramUnder("exec <'" + plain + "'", "quorvelctl", {"reg", "import", "-"}).exitCode, 0);
    EXPECT_TRUE(runProgram("quorvelctl", {"reg", "export"}).out.toUtf8() == text);

    // The text has 100 keys more than the store, K2000 to K2099, all ahead of the bad line.
    // Without them, a partly applied import would only rewrite what is there already and the last
    // check could not notice it.
    const QString bad = writeFile(dirs, "bad.reg", manyKeys(2100) + "\"late\"=hex:zz\n");
    const auto r = runProgram("quorvelctl", {"reg", "import", bad});
    EXPECT_EQ(r.exitCode, 2);
    // The text ends with a line feed, so the added line's number is the count of line feeds plus
    // one. With 8 lines at the head and 6 for each key that is 8 + 6 * 2100 + 1 = 12609, which
    // also shows that lines are counted across the whole file and not within a chunk.
    EXPECT_TRUE(r.err.contains(bad + ":" + QString::number(manyKeys(2100).count('\n') + 1) + ":")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("nothing was imported")) << r.err.toStdString();
    EXPECT_TRUE(runProgram("quorvelctl", {"reg", "export"}).out.toUtf8() == text) << "the store changed";
}

// A proxy password in plain text, below this program's root and the earlier product's.
const QByteArray kPlainPasswords = "Windows Registry Editor Version 5.00\n"
                                   "[HKEY_CURRENT_USER\\Software\\Quorvel\\SyncEngine\\ProxyOptions]\n"
                                   "\"Username\"=\"alice\"\n\"Password\"=\"S3cret\"\n"
                                   "[HKEY_CURRENT_USER\\Software\\Moretta2\\SyncEngine\\ProxyOptions]\n"
                                   "\"Password\"=\"S3cret\"\n";

TEST(RegCli, PlainTextPasswordsArriveProtected)
{
    ScopedUserDirs dirs;
    const auto imp = runProgram("quorvelctl", {"reg", "import", writeFile(dirs, "plain.reg", kPlainPasswords)});
    ASSERT_EQ(imp.exitCode, 0) << imp.err.toStdString();

    const auto all = runProgram("quorvelctl", {"reg", "export"});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_FALSE(all.out.contains("S3cret")) << all.out.toStdString();
    // Needed beside the check above, which would also pass if import had dropped the passwords.
    // Both values must still exist under their own name, one below each root.
    EXPECT_EQ(all.out.count("\"Password\"="), 2) << all.out.toStdString();
    EXPECT_TRUE(all.out.contains("\"Username\"=\"alice\""));

    // The settings report the password only as set. The line feed in the expected text makes sure
    // that nothing follows "(set)" on that line.
    const auto shown = runProgram("quorvelctl", {"settings", "show", "SyncEngine"});
    EXPECT_TRUE(shown.out.contains("ProxyOptions.Password = (set)\n")) << shown.out.toStdString() << shown.err.toStdString();
}

TEST(RegCli, PasswordsThatCannotBeProtectedAreNotImported)
{
    ScopedUserDirs dirs;
    // A key file that others may read cannot protect anything.
    const QString keyFile = dirs.path() + "/config/quorvel/secret.key";
    // writeFile makes no folders, so the key file's folder has to exist first. Both are in place
    // before the first program runs, so that import meets this key file.
    ASSERT_TRUE(QDir().mkpath(dirs.path() + "/config/quorvel"));
    writeFile(dirs, "config/quorvel/secret.key", QByteArray(32, 'k'));
    // Mode 0604: the owner reads and writes, and others may read, which is the one bit that
    // matters here.
    ASSERT_TRUE(QFile::setPermissions(keyFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const QString before = runProgram("quorvelctl", {"reg", "export"}).out;

    const auto imp = runProgram("quorvelctl", {"reg", "import", writeFile(dirs, "plain.reg", kPlainPasswords)});
    // Status 1, not 2: the imported file is well formed, and what fails is the store's side of the
    // work. Status 2 is for malformed files and wrong usage.
    EXPECT_EQ(imp.exitCode, 1);
    EXPECT_TRUE(imp.err.contains(keyFile) && imp.err.contains("nothing was imported")) << imp.err.toStdString();
    // The user name in the same file needs no protection, but it must not arrive alone either: the
    // import is taken whole or not at all.
    EXPECT_EQ(runProgram("quorvelctl", {"reg", "export"}).out.toStdString(), before.toStdString());
}

TEST(RegCli, DeleteAndUsage)
{
    ScopedUserDirs dirs;
    // Key1 has no section of its own and comes into being only as the parent of Deep. Key10 begins
    // with the same letters, so a delete that matched keys by bare text prefix would take it
    // along.
    const QString file = writeFile(dirs, "in.reg", "Windows Registry Editor Version 5.00\n"
                                                   "[HKEY_CURRENT_USER\\Software\\Quorvel\\Key1\\Deep]\n\"v\"=\"1\"\n"
                                                   "[HKEY_CURRENT_USER\\Software\\Quorvel\\Key10]\n\"v\"=\"1\"\n");
    ASSERT_EQ(runProgram("quorvelctl", {"reg", "import", file}).exitCode, 0);
    EXPECT_EQ(runProgram("quorvelctl", {"reg", "delete", "HKEY_CURRENT_USER\\Software\\Quorvel\\Key1"}).exitCode, 0);
    const QString left = runProgram("quorvelctl", {"reg", "export"}).out;
    // The closing bracket matters: "Key1" alone would also match Key10, which has to stay. A
    // leftover Key1\Deep would not match here, so the next line looks for it.
    EXPECT_FALSE(left.contains("Key1]")) << left.toStdString();
    EXPECT_FALSE(left.contains("Deep"));
    EXPECT_TRUE(left.contains("Key10]"));

    // Status 2 goes with requests that can never work as written: missing or extra arguments,
    // unknown commands, a bare root or a root that is not supported. Status 1 goes with a
    // well-formed request for a key that does not exist. The text in says is looked for on
    // standard error.
    const struct {
        QStringList args;
        int status;
        const char *says;
    } cases[] = {
        {{"reg"}, 2, "usage"},
        {{"reg", "frob"}, 2, "unknown reg command"},
        {{"reg", "delete"}, 2, "usage"},
        {{"reg", "delete", "HKEY_CURRENT_USER"}, 2, "root"},
        {{"reg", "delete", "HKEY_CLASSES_ROOT\\x"}, 2, "HKEY_CLASSES_ROOT"},
        {{"reg", "delete", "HKCU\\Software\\Nope"}, 1, "not found"},
        {{"reg", "export", "HKCU\\Software\\Nope"}, 1, "not found"},
        {{"reg", "export", "a", "b"}, 2, "usage"},
        // A file that cannot be read is a file error, as a malformed one is.
        {{"reg", "import", "/nonexistent/file.reg"}, 2, "cannot read"},
        {{"reg", "import", "--bogus", "x.reg"}, 2, "unknown option '--bogus'"},
    };
    for (const auto &c : cases) {
        const auto r = runProgram("quorvelctl", c.args);
        EXPECT_EQ(r.exitCode, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
}

TEST(RegCli, DamagedRegistryFileIsNamedAndKept)
{
    ScopedUserDirs dirs;
    const QByteArray junk = QByteArray("definitely not sqlite\n").repeated(50);
    // The name has to be the one that dirs.registryFile() returns, since the programs open that
    // path and the last check reads it. If the two drifted apart, the programs would meet no
    // damaged file.
    writeFile(dirs, "registry.sqlite3", junk);
    const QString in = writeFile(dirs, "in.reg", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n");
    // Export only reads while the other two write, but all three must stop at the damaged file and
    // name it, so the user knows which file to look at.
    for (const QStringList &args : {QStringList{"reg", "export"}, QStringList{"reg", "import", in},
                                    QStringList{"reg", "delete", "HKCU\\A"}}) {
        const auto r = runProgram("quorvelctl", args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(dirs.registryFile())) << r.err.toStdString();
    }
    QFile f(dirs.registryFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Byte for byte: a command that put a fresh store in its place would destroy whatever could
    // still be recovered from the old file.
    EXPECT_EQ(f.readAll(), junk);
}

// A tree deeper than the store lets anyone make (written past its limits, as by an older
// build) exports and deletes. A small stack makes any walk that recurses by depth fail at a
// depth whose export stays small.
TEST(RegCli, TreeDeeperThanTheLimitsExportsAndDeletes)
{
    ScopedUserDirs dirs;
    // Returns the path of the lowest key without its root, which the check on the end of the
    // export puts back in front.
    const QString deepest = writeKeyChain(dirs.registryFile(), "Software\\Deep", 3000);
    // The shell counts in KiB, so the stack is 1 MiB. Over 3000 levels that leaves about 349 bytes
    // for each, less than a recursive walk with a few locals and strings would use.
    const QString smallStack = QStringLiteral("ulimit -s 1024");
    const auto exported = runProgramUnder(smallStack, "quorvelctl", {"reg", "export", "HKCU\\Software\\Deep"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.left(2000).toStdString();
    // Deep itself and the 3000 keys below it. The header is the first line, so every key line has
    // a line feed before it and none is missed.
    EXPECT_EQ(exported.out.count("\n["), 3001);
    EXPECT_TRUE(exported.out.endsWith("[HKEY_CURRENT_USER\\" + deepest + "]\n\"Deepest\"=dword:00000001\n\n"));

    const auto deleted = runProgramUnder(smallStack, "quorvelctl", {"reg", "delete", "HKCU\\Software\\Deep"});
    EXPECT_EQ(deleted.exitCode, 0) << deleted.err.toStdString();
    // Deleting Deep leaves its parent Software in place, now without subkeys. This run needs no
    // small stack because the deep tree is gone.
    EXPECT_EQ(runProgram("quorvelctl", {"reg", "export"}).out.toStdString(),
              "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n\n");
}

// QUORVEL_REGISTRY names a file, whatever it looks like: SQLite reads names that start with
// "file:" as URIs and ":memory:" as no file at all; Qt takes ":..." for a resource.
TEST(RegCli, StoreNameIsAFilePath)
{
    ScopedUserDirs dirs;
    const QString in = writeFile(dirs, "in.reg", "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"v\"=\"1\"\n");
    // The names below are relative, so the program has to run inside the temporary folder for its
    // files to land there.
    const QString inFolder = "cd '" + dirs.path() + "'";
    for (const QString name :
         {"file:store.sqlite3?mode=memory", ":memory:", "file::memory:", "file:sub/store.sqlite3"}) {
        const QStringList env{"QUORVEL_REGISTRY=" + name};
        // Import and export are separate processes. A store held only in memory would let the
        // import succeed and be gone by the time of the export.
        const auto imported = runProgramUnder(inFolder, "quorvelctl", {"reg", "import", in}, env);
        ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
        // The whole name must be on disk literally, "?mode=memory" included. The folder in front
        // keeps this check itself clear of Qt's reading of a leading colon. For the last name the
        // test makes no folder "file:sub", so the program has to.
        EXPECT_TRUE(QFileInfo(dirs.path() + "/" + name).isFile()) << name.toStdString();
        EXPECT_TRUE(runProgramUnder(inFolder, "quorvelctl", {"reg", "export"}, env).out.contains("\"v\"=\"1\""))
            << name.toStdString();
    }
}

// A store in a folder its user cannot write is read; writes fail naming the file.
TEST(RegCli, StoreInAReadOnlyFolderIsReadAndWritesAreRefused)
{
    ScopedUserDirs dirs;
    QTemporaryDir top;  // a folder that nobody, run in the place of root, may enter
    // QTemporaryDir makes its folder for the owner alone. 0711 lets other users pass through to a
    // path they know, without listing the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(top.path()).constData(), 0711), 0);
    const QString folder = top.filePath("store");
    const QString store = folder + "/registry.sqlite3";
    const QStringList env{"QUORVEL_REGISTRY=" + store};
    const QString in = top.filePath("in.reg");
    QFile text(in);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"v\"=\"1\"\n");
    text.close();
    // The store is made while its folder can still be written; the change of mode has to come
    // after this.
    ASSERT_EQ(runProgram("quorvelctl", {"reg", "import", in}, env).exitCode, 0);
    const QString before = runProgram("quorvelctl", {"reg", "export"}, env).out;
    // Root is not held back by permission bits, so in that case the commands run as another user.
    // Folder and store are handed to that user, which gives the same situation as without root:
    // the file is the user's own and only the folder refuses writes.
    if (::geteuid() == 0) {
        for (const QString &path : {folder, store})
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }
    // Without write permission on the folder no file can be created beside the store, which SQLite
    // needs for its journal or -wal and -shm files.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // The store is cleanly closed: it stands alone, with no -wal or -shm file beside it.
    ASSERT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"registry.sqlite3"});

    // From here on the checks are EXPECTs, so that a failed one does not leave the test before the
    // last line gives the folder its write permission back.
    const auto exported = runProgramUnprivileged("quorvelctl", {"reg", "export"}, env);
    EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out.toStdString(), before.toStdString());
    for (const QStringList &args : {QStringList{"reg", "import", in}, QStringList{"reg", "delete", "HKCU\\A"}}) {
        const auto r = runProgramUnprivileged("quorvelctl", args, env);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(store) && r.err.contains("can only be read")) << r.err.toStdString();
    }
    EXPECT_EQ(runProgramUnprivileged("quorvelctl", {"reg", "export"}, env).out.toStdString(), before.toStdString());
    EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);  // so that the folder can go
}

// A store written by an earlier build (default servers, two example setups) exports to the
// text it exported then: the store format and the export stay as they were.
TEST(RegCli, EarlierStoreExportsAsBefore)
{
    ScopedUserDirs dirs;
    const QString fixtures = sourceDir() + "/tests/cli/fixtures/";
    // Has to come before any program runs: QFile::copy does not overwrite, so it would fail if a
    // registry file were there already.
    ASSERT_TRUE(QFile::copy(fixtures + "store-2026.sqlite3", dirs.registryFile()));
    QFile golden(fixtures + "store-2026.reg");
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const auto all = runProgram("quorvelctl", {"reg", "export", "HKEY_CURRENT_USER\\Software\\Quorvel"});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_EQ(all.out.toStdString(), golden.readAll().toStdString());
}

} // namespace
} // namespace quorvel::test
