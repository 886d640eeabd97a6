// The registry store on real SQLite files: names, types, keys, limits, access, transactions,
// damage, modes.
#include "platform/store/Registry.h"
#include "tests/support/KeyChain.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace quorvel::platform {
namespace {

using test::ScopedUserDirs;

// The first column of the first row of a query, on a connection of its own.
qint64 queryNumber(const QString &file, const char *sql)
{
    // The pointers start as null because any step of the chain below may fail before setting them,
    // and the clean-up runs regardless.
    sqlite3 *db = nullptr;
    // Stays -1 when opening, preparing or stepping fails, so an error cannot be mistaken for a
    // count of 0.
    qint64 number = -1;
    sqlite3_stmt *s = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        number = sqlite3_column_int64(s, 0);
    // The statement goes before the connection, since sqlite3_close refuses to close one with open
    // statements. Finalizing a null statement does nothing.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return number;
}

class RegistryTest : public ::testing::Test {
protected:
    // Order matters: file is built from dir and reg from file. They are destroyed in reverse, so
    // the store is closed before its folder is removed.
    QTemporaryDir dir;
    QString file = dir.filePath("reg.sqlite3");
    Registry reg{file};

    // Makes a key under the current user's hive, parents included, and reports the store's message
    // as a test failure if that does not work.
    RegKey create(const QString &path, quint32 access = KEY_ALL_ACCESS)
    {
        RegStatus st;
        auto k = reg.createKey(HKEY_CURRENT_USER, path, access, &st);
        EXPECT_TRUE(k.has_value()) << st.message.toStdString();
        return *k;
    }
};

TEST_F(RegistryTest, NamesAreCaseInsensitiveAndKeepTheirFirstCase)
{
    ASSERT_TRUE(reg.status().ok()) << reg.status().message.toStdString();
    const RegKey k = create("Software\\Quorvel");
    ASSERT_TRUE(k.setValue(RegValue::string("Caption", "one")));
    ASSERT_TRUE(k.setValue(RegValue::string("CAPTION", "two")));  // the same value
    const auto v = k.value("caption");
    ASSERT_TRUE(v);
    // Writing through "CAPTION" replaced the data but not the name, which stays as first written.
    EXPECT_EQ(v->name, "Caption");
    EXPECT_EQ(v->text(), "two");
    EXPECT_EQ(k.values().size(), 1u);

    // Backslashes at either end of a path are ignored, and path() gives the case the key was made
    // with, not the case it was opened with.
    const auto again = reg.openKey(HKEY_CURRENT_USER, "\\SOFTWARE\\quorvel\\", KEY_READ);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->path(), "Software\\Quorvel");
    EXPECT_EQ(reg.openKey(HKEY_CURRENT_USER, "Software", KEY_READ)->subkeyNames(), QStringList{"Quorvel"});
}

TEST_F(RegistryTest, ValueTypesKeepTypeAndBytes)
{
    const RegKey k = create("Types");
    // The name and text that begin with U+FEFF must keep it: taken for a byte-order mark, it would
    // be dropped on the way in or out. The binary literals with NULs pass their length, or they
    // would be cut short.
    const RegValue values[] = {
        RegValue::string("sz", "Grüße \\ \"x\""),
        RegValue::string(QChar(0xFEFF) + QString("bom-led name"), QChar(0xFEFF) + QString("text")),
        RegValue::string("expand", "%HOME%\\x", REG_EXPAND_SZ),
        RegValue::dword("dw", 0xFFFFFFFBu),
        RegValue::binary("bin", QByteArray("\x00\x01\xFF", 3)),
        RegValue::binary("multi", QByteArray("a\0b\0\0", 5), 7),
        RegValue::binary("qword", QByteArray(8, '\x11'), 11),
        RegValue::binary("", QByteArray(), REG_NONE),
    };
    for (const RegValue &v : values)
        ASSERT_TRUE(k.setValue(v)) << v.name.toStdString();
    const auto stored = k.values();
    ASSERT_EQ(stored.size(), std::size(values));
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored[i], values[i]) << values[i].name.toStdString();  // creation order too
    EXPECT_EQ(k.value("dw")->dwordValue(), 0xFFFFFFFBu);
    // Case is ignored after a leading U+FEFF too, and the character remains part of the name.
    EXPECT_EQ(k.value(QChar(0xFEFF) + QString("BOM-led name"))->text(), QChar(0xFEFF) + QString("text"));
    // Three bytes of binary data do not count as a dword, so the result is empty and not a number
    // made from them.
    EXPECT_FALSE(k.value("bin")->dwordValue());
    // A REG_DWORD must have four bytes; "abc" has three and is refused on writing instead of being
    // stored.
    EXPECT_EQ(k.setValue(RegValue::binary("bad", "abc", REG_DWORD)).code, RegError::InvalidArgument);
}

TEST_F(RegistryTest, OpenDoesNotCreateAndCreateMakesParents)
{
    RegStatus st;
    // A failed open must leave no trace: neither the key asked for nor its parents may exist
    // afterwards, which the check on "A" confirms.
    EXPECT_FALSE(reg.openKey(HKEY_CURRENT_USER, "A\\B\\C", KEY_READ, &st));
    EXPECT_EQ(st.code, RegError::NotFound);
    EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER, "A"));
    create("A\\B\\C");
    EXPECT_TRUE(reg.keyExists(HKEY_CURRENT_USER, "a\\b"));
    EXPECT_FALSE(reg.keyExists(HKEY_LOCAL_MACHINE, "A"));  // hives are separate
    // A hive itself cannot be deleted, and that is a bad argument; a key that does not exist gives
    // NotFound instead.
    EXPECT_EQ(reg.deleteTree(HKEY_CURRENT_USER, "").code, RegError::InvalidArgument);
    EXPECT_EQ(reg.deleteTree(HKEY_CURRENT_USER, "Nope").code, RegError::NotFound);
}

TEST_F(RegistryTest, MissingValuesAreNotFound)
{
    // Two sibling keys with one value each, so that a lookup or deletion that ignored the key
    // would find a value of the other one.
    const RegKey a = create("V\\A");
    const RegKey b = create("V\\B");
    ASSERT_TRUE(a.setValue(RegValue::dword("there", 1)));
    ASSERT_TRUE(b.setValue(RegValue::dword("inB", 1)));
    // Each case is a function, so it runs when the loop reaches it. The last one deletes "there"
    // twice and returns the second result, and so needs the value to be still present.
    const struct {
        const char *what;
        std::function<RegStatus()> run;
    } cases[] = {
        {"reading a value never set", [&] { RegStatus st; a.value("never", &st); return st; }},
        {"deleting a value never set", [&] { return a.deleteValue("never"); }},
        {"deleting a value that another key holds", [&] { return a.deleteValue("inB"); }},
        {"deleting a value the second time", [&] { a.deleteValue("there"); return a.deleteValue("there"); }},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.run().code, RegError::NotFound) << c.what;
    // The attempt to delete "inB" through key a must have left b's value in place.
    EXPECT_TRUE(b.value("inB"));
}

TEST_F(RegistryTest, WhatWindowsRefusesIsRefusedWhenMade)
{
    // Joins kMaxKeyDepth - 1 times "L\" and a final "L", which makes exactly kMaxKeyDepth levels.
    const QString deepest = QString("L\\").repeated(kMaxKeyDepth - 1) + "L";
    const auto makeKey = [&](const QString &path) {
        RegStatus st;
        reg.createKey(HKEY_CURRENT_USER, path, KEY_WRITE, &st);
        return st;
    };
    const RegKey k = create("Names");
    const auto makeValue = [&](int length) { return k.setValue(RegValue::dword(QString(length, 'v'), 1)); };
    // Each limit is tried at its last allowed value and one beyond it. The length limit applies to
    // a single component, so the long names pass although "Names\" stands before them.
    const struct {
        const char *what;
        std::function<RegStatus()> make;
        bool ok;
    } cases[] = {
        {"a key 512 levels deep", [&] { return makeKey(deepest); }, true},
        {"a key 513 levels deep", [&] { return makeKey(deepest + "\\L"); }, false},
        {"a key name of 255 characters", [&] { return makeKey("Names\\" + QString(kMaxKeyNameLength, 'n')); }, true},
        {"a key name of 256 characters", [&] { return makeKey("Names\\" + QString(kMaxKeyNameLength + 1, 'n')); }, false},
        {"a value name of 16383 characters", [&] { return makeValue(kMaxValueNameLength); }, true},
        {"a value name of 16384 characters", [&] { return makeValue(kMaxValueNameLength + 1); }, false},
    };
    for (const auto &c : cases) {
        const RegStatus st = c.make();
        EXPECT_EQ(st.code, c.ok ? RegError::None : RegError::InvalidArgument)
            << c.what << ": " << st.message.toStdString();
    }
    EXPECT_TRUE(reg.keyExists(HKEY_CURRENT_USER, deepest));
    // The refused path shares all but its last component with one that exists, so this shows that
    // the extra level was not made.
    EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER, deepest + "\\L"));
}

// A tree deeper than the limits, as an older build could make, goes whole and alone.
TEST_F(RegistryTest, TreesDeeperThanTheLimitsAreDeletedWhole)
{
    create("Deep\\Side").setValue(RegValue::dword("v", 1));
    create("Kept").setValue(RegValue::dword("v", 2));
    // Writes the chain straight to the database file, as createKey would refuse anything this
    // deep.
    const QString deepest = test::writeKeyChain(file, "Deep", 3000);
    // Confirms that the chain is there and can be opened below the limit before the deletion is
    // tried; otherwise the test could pass on a shallow tree.
    ASSERT_TRUE(reg.openKey(HKEY_CURRENT_USER, deepest, KEY_READ)->value("Deepest"));

    const RegStatus st = reg.deleteTree(HKEY_CURRENT_USER, "Deep");
    ASSERT_TRUE(st.ok()) << st.message.toStdString();
    EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER, "Deep"));
    EXPECT_EQ(reg.openKey(HKEY_CURRENT_USER, "Kept", KEY_READ)->value("v")->dwordValue(), 2u);
    // Counting rows finds orphans that a lookup by path cannot reach: keys deep in the chain whose
    // parents are gone would still be in the table.
    EXPECT_EQ(queryNumber(file, "SELECT count(*) FROM regkey"), 3);  // the hives and Kept
    // The one value left is Kept's "v"; those of Deep\Side and of the chain must have gone with
    // their keys.
    EXPECT_EQ(queryNumber(file, "SELECT count(*) FROM regvalue"), 1);
}

// Names are matched exactly, one component at a time: no pattern characters, no prefixes.
TEST_F(RegistryTest, DeleteAndLookupMatchOnlyTheExactKey)
{
    // The names come in groups that a loose match would confuse: Key1 is a prefix of Key10 and
    // Key1x, _ and % are wildcards in SQL LIKE (A_B would match AxB, 100% would match 1000), and
    // the quote in "it's" would end an SQL string.
    const QStringList keys = {"R\\Key1", "R\\Key1\\Sub", "R\\Key10", "R\\Key1x", "R\\A_B", "R\\AxB",
                              "R\\100%", "R\\1000", "R\\it's", "R\\its"};
    for (const QString &k : keys)
        create(k).setValue(RegValue::dword("v", 1));
    const struct {
        const char *remove;
        QStringList gone;
    } cases[] = {
        {"R\\Key1", {"R\\Key1", "R\\Key1\\Sub"}},
        {"R\\A_B", {"R\\A_B"}},
        {"R\\100%", {"R\\100%"}},
        {"R\\it's", {"R\\it's"}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(reg.deleteTree(HKEY_CURRENT_USER, c.remove)) << c.remove;
        for (const QString &k : keys) {
            // Deletions add up, so a key counts as removed if any case up to the current one lists
            // it. After "R\A_B", for instance, Key1, Key1\Sub and A_B must be gone and the other
            // seven still there.
            bool removed = false;
            for (const auto &d : cases) {
                removed = removed || d.gone.contains(k);
                if (QLatin1String(d.remove) == QLatin1String(c.remove))
                    break;
            }
            EXPECT_EQ(reg.keyExists(HKEY_CURRENT_USER, k), !removed) << "after " << c.remove << ": " << k.toStdString();
        }
    }
    // R\AxB still exists at this point, so a lookup that treated % as a wildcard would find it.
    EXPECT_FALSE(reg.openKey(HKEY_CURRENT_USER, "R\\A%B", KEY_READ));
    EXPECT_FALSE(reg.openKey(HKEY_CURRENT_USER, "R\\Key_", KEY_READ));
}

TEST_F(RegistryTest, AccessMasksLimitWhatAHandleMayDo)
{
    create("M").setValue(RegValue::dword("v", 1));
    const struct {
        quint32 access;
        bool read, write, enumerate;
    } cases[] = {
        {KEY_READ, true, false, true},
        {KEY_WRITE, false, true, false},
        {KEY_ALL_ACCESS, true, true, true},
        {KEY_QUERY_VALUE, true, false, false},
    };
    for (const auto &c : cases) {
        // Opening succeeds with each of these masks; the limits show when the handle is used.
        const auto k = reg.openKey(HKEY_CURRENT_USER, "M", c.access);
        ASSERT_TRUE(k);
        RegStatus st;
        k->value("v", &st);
        EXPECT_EQ(st.ok(), c.read) << std::hex << c.access;
        // Reading, writing and listing subkeys are checked separately, since a mask may grant one
        // without the others: KEY_QUERY_VALUE reads values but may not list subkeys.
        EXPECT_EQ(k->setValue(RegValue::dword("w", 2)).ok(), c.write) << std::hex << c.access;
        k->subkeyNames(&st);
        EXPECT_EQ(st.ok(), c.enumerate) << std::hex << c.access;
        if (!c.write) {
            EXPECT_EQ(k->setValue(RegValue::dword("w", 2)).code, RegError::AccessDenied);
        }
    }
}

TEST_F(RegistryTest, TransactionsCommitOrRollBackWhole)
{
    {
        // The transaction belongs to the store, so keys made through the fixture's helper inside
        // this block take part in it.
        Registry::Transaction tx(reg, Registry::Transaction::Write);
        create("T\\Kept").setValue(RegValue::dword("v", 1));
        ASSERT_TRUE(tx.commit());
    }
    {
        // Leaving the block without commit() makes the destructor roll the key back.
        Registry::Transaction tx(reg, Registry::Transaction::Write);
        create("T\\Dropped");
    }  // no commit
    {
        // Nested transactions share one outcome: once the inner one ends without a commit, the
        // outer commit() must report failure, and neither key may remain.
        Registry::Transaction outer(reg, Registry::Transaction::Write);
        create("T\\Outer");
        {
            Registry::Transaction inner(reg, Registry::Transaction::Write);
            create("T\\Inner");
        }  // an inner failure dooms the outer one
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_TRUE(reg.keyExists(HKEY_CURRENT_USER, "T\\Kept"));
    for (const char *k : {"T\\Dropped", "T\\Outer", "T\\Inner"})
        EXPECT_FALSE(reg.keyExists(HKEY_CURRENT_USER, k)) << k;
}

TEST_F(RegistryTest, WriterBusyBeyondTimeOutFailsNamingTheFile)
{
    create("B");
    sqlite3 *other = nullptr;
    // A second connection that takes the write lock stands in for another process; SQLite allows
    // one writer at a time.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Keeps the test short: the store waits this long for the lock before it gives up.
    reg.setBusyTimeout(50);
    RegStatus st;
    EXPECT_FALSE(reg.createKey(HKEY_CURRENT_USER, "B\\New", KEY_WRITE, &st));
    EXPECT_EQ(st.code, RegError::Busy);
    EXPECT_TRUE(st.message.contains(file)) << st.message.toStdString();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Being busy does not stick: once the lock is released, the same Registry object can write
    // again.
    EXPECT_TRUE(reg.createKey(HKEY_CURRENT_USER, "B\\New", KEY_WRITE));
}

TEST(RegistryFile, DamagedOrForeignFileIsReportedAndLeftAlone)
{
    QTemporaryDir dir;
    // The second file has the right 16-byte SQLite signature with nonsense behind it, so a check
    // of the signature alone would let it through.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"garbage", QByteArray("this is not a database at all, just some text\n").repeated(200)},
        {"truncated-header", QByteArray("SQLite format 3\0", 16) + QByteArray(100, '\x7f')},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        {
            Registry reg(path);
            EXPECT_FALSE(reg.status().ok()) << c.name;
            EXPECT_TRUE(reg.status().message.contains(path)) << reg.status().message.toStdString();
            EXPECT_FALSE(reg.createKey(HKEY_CURRENT_USER, "X", KEY_WRITE)) << c.name;
            // A transaction on a store that failed to open must carry the failure in its own
            // status.
            Registry::Transaction tx(reg, Registry::Transaction::Write);
            EXPECT_FALSE(tx.status().ok());
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Compared byte for byte, so even a repaired header or an added page would show.
        EXPECT_EQ(f.readAll(), c.bytes) << c.name;
        f.close();
    }

    // A real SQLite database of someone else's: not ours, not touched.
    const QString foreign = dir.filePath("foreign.db");
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(foreign).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES(42)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    Registry reg(foreign);
    // A sound SQLite file without this store's tables counts as corrupt, so the store does not set
    // itself up inside it.
    EXPECT_EQ(reg.status().code, RegError::Corrupt);
    EXPECT_TRUE(reg.status().message.contains(foreign));
    ASSERT_EQ(sqlite3_open(QFile::encodeName(foreign).constData(), &db), SQLITE_OK);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // sqlite_master has one row per table or index. One row means that table t is still alone and
    // the store created nothing.
    EXPECT_EQ(sqlite3_column_int(s, 0), 1);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// Opening checks the header only; damage beyond it is reported when an operation meets it.
TEST(RegistryFile, DamageMetLaterIsReportedAndTheFileLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("damaged.sqlite3");
    {
        Registry reg(path);
        // The block ends before the file is damaged: closing the last connection moves the
        // write-ahead log into the main file, so the table page to overwrite is really there.
        const auto k = reg.createKey(HKEY_CURRENT_USER, "Keys\\A", KEY_ALL_ACCESS);
        ASSERT_TRUE(k && k->setValue(RegValue::dword("v", 1)));
    }
    // The values' table page overwritten; the header and the keys stay sound.
    const qint64 page = queryNumber(path, "SELECT rootpage FROM sqlite_master WHERE name = 'regvalue'");
    const qint64 pageSize = queryNumber(path, "PRAGMA page_size");
    QFile f(path);
    // Page 1 holds the file header and the schema; overwriting it would be noticed on opening,
    // which is not the case wanted here.
    ASSERT_TRUE(page > 1 && pageSize > 0 && f.open(QIODevice::ReadWrite));
    // SQLite numbers its pages from 1, so page 4 with a page size of 4096 starts at byte 12288.
    f.seek((page - 1) * pageSize);
    f.write(QByteArray(pageSize, '\xff'));
    f.seek(0);
    // Taken after the damage, as the state that the store has to leave unchanged.
    const QByteArray damaged = f.readAll();
    f.close();

    {
        Registry reg(path);
        ASSERT_TRUE(reg.status().ok()) << reg.status().message.toStdString();
        const auto k = reg.openKey(HKEY_CURRENT_USER, "Keys\\A", KEY_READ);
        ASSERT_TRUE(k);
        RegStatus st;
        EXPECT_FALSE(k->value("v", &st));
        EXPECT_EQ(st.code, RegError::Corrupt);
        for (const QString &part : {path, QString("is damaged"), QString("left untouched")})
            EXPECT_TRUE(st.message.contains(part)) << st.message.toStdString();
        // From then on, as with damage found at open, nothing is written into it.
        RegStatus write;
        // The table of keys is sound, so this write could have worked. It must fail with the
        // earlier message, which shows that the store remembers the damage.
        EXPECT_FALSE(reg.createKey(HKEY_CURRENT_USER, "Keys\\B", KEY_WRITE, &write));
        EXPECT_EQ(write.message, st.message);
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);
}

// A missing file is made for this user alone, and so are the folders made for it; a folder
// that was there keeps its mode.
TEST(RegistryFile, FileAndTheFoldersMadeForItAreTheUsersOwn)
{
    QTemporaryDir dir;
    // Set to something other than 0700, so that a store which tightened folders it did not make
    // would be caught.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString path = dir.filePath("made/for/it/reg.sqlite3");
    Registry reg(path);
    ASSERT_TRUE(reg.status().ok()) << reg.status().message.toStdString();
    ASSERT_TRUE(reg.createKey(HKEY_CURRENT_USER, "K", KEY_WRITE));  // the side files stand while it is open
    const struct {
        QString path;
        mode_t mode;
    } cases[] = {
        {dir.path(), 0755},
        {dir.filePath("made"), 0700},
        {dir.filePath("made/for"), 0700},
        {dir.filePath("made/for/it"), 0700},
        {path, 0600},
        {path + "-wal", 0600},
        {path + "-shm", 0600},
    };
    for (const auto &c : cases) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(c.path).constData(), &st), 0) << c.path.toStdString();
        // st_mode also holds the file type; the mask leaves the permission bits.
        EXPECT_EQ(st.st_mode & 0777, c.mode) << c.path.toStdString();
    }
}

TEST(RegistryFile, LocationFollowsTheOverrideElseXdgConfigHome)
{
    ScopedUserDirs dirs;
    EXPECT_EQ(Registry::defaultFile(), dirs.registryFile());
    // Makes both the file and a key in it, so that the key's absence further down proves a change
    // of file.
    Registry::current().createKey(HKEY_CURRENT_USER, "Software\\Quorvel", KEY_WRITE);
    EXPECT_TRUE(QFile::exists(dirs.registryFile()));

    // Without the variable the location falls back to the configuration folder, and current() must
    // follow at once instead of keeping the store it had open.
    qunsetenv("QUORVEL_REGISTRY");
    EXPECT_EQ(Registry::defaultFile(), dirs.path() + "/config/quorvel/registry.sqlite3");
    EXPECT_FALSE(Registry::current().keyExists(HKEY_CURRENT_USER, "Software\\Quorvel"));  // another file
    // A lookup is enough to create the file, since no key has been written at this location.
    EXPECT_TRUE(QFile::exists(dirs.path() + "/config/quorvel/registry.sqlite3"));
}

TEST(RegistryFile, FileIsInWalMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("wal.sqlite3");
    { Registry reg(path); ASSERT_TRUE(reg.status().ok()); }
    sqlite3 *db = nullptr;
    // WAL mode is recorded in the database file, so a fresh connection opened after the store has
    // closed still reports it.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

} // namespace
} // namespace quorvel::platform
