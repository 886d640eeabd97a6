// Synchronisation options: defaults, stored layout, server-list texts, first-start
// seeding and the proxy password at rest, sealed or in a keyring on a session bus of the
// test's own.
#include "options/SecretProperties.h"
#include "options/SyncOptions.h"
#include "platform/secrets/Keyring.h"
#include "platform/secrets/SecretStore.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"
#include "tests/support/peers/Peers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace quorvel::test {
namespace {

using namespace quorvel::options;
using platform::Registry;
using platform::RegValue;

// Checks the synchronisation options: property order, defaults, stored layout, server lists with
// their seeding, and at greatest length the proxy password. In memory the password is plain text;
// in the store it is sealed with a key file or replaced by a reference to a keyring entry. The
// helpers saveProxy and loadedProxy make a new options object for every call, so a password read
// back has come from the store. Moves into the keyring finish in the background, so the keyring
// tests settle before they look at the final stored form.
QStringList propertyNames(const TZintOptions &o)
{
    QStringList names;
    o.ForEachProperty(kPersistedKinds, true, [&](TZintOptions &, const QMetaProperty &p) {
        names << QString::fromLatin1(p.name());
        // Returning 1 lets the enumeration go on to the next property.
        return 1;
    });
    return names;
}

// Gives nullopt when the key does not open. Compared with a RegValue, an empty optional is simply
// unequal, so a row without its key fails its check instead of crashing.
std::optional<RegValue> stored(const QString &key, const QString &name)
{
    auto k = Registry::current().openKey(HKEY_CURRENT_USER, key, platform::KEY_READ);
    return k ? k->value(name) : std::nullopt;
}

TEST(SyncOptions, PropertiesInOrderWithTheirDefaults)
{
    ScopedUserDirs dirs;
    auto e = TZintOptions::Create<TSyncEngineOptions>();
    // The lists are compared in order, so moving a property fails here as much as adding or
    // renaming one.
    EXPECT_EQ(propertyNames(*e), QStringList({"ExactTimeSource", "ProxyOptions", "SNTPServers", "TimeServers",
                                              "LANTimeServers", "TimeAdjustMethod", "LogEvents",
                                              "AutomationOptions"}));
    // A nested object counts as one name in its owner's list and its own properties are not
    // included, so it is enumerated separately.
    EXPECT_EQ(propertyNames(*e->ProxyOptions), QStringList({"UseProxy", "SocksVersion", "Host", "Port",
                                                            "SocksAuthentication", "Username", "Password"}));
    EXPECT_EQ(propertyNames(*e->AutomationOptions),
              QStringList({"AutoAdjustAtRegularIntervals", "AutoAdjustIntervalValue", "AutoAdjustOnStartup",
                           "AutoAdjustOnRASConnection"}));
    // CreateItem only makes an item; it joins a list through Add. That is why the lists are still
    // expected to be empty below.
    auto item = e->SNTPServers->CreateItem();
    EXPECT_EQ(propertyNames(*item), QStringList({"Active", "Address", "Location"}));

    EXPECT_EQ(e->ExactTimeSource, TSyncEngineOptions::etsSNTPServer);
    EXPECT_EQ(e->TimeAdjustMethod, TSyncEngineOptions::tamDateAndTime);
    EXPECT_TRUE(e->LogEvents);
    for (TServersOptions *l : {e->SNTPServers, e->TimeServers, e->LANTimeServers})
        EXPECT_EQ(l->Count(), 0);
    const TProxyOptions &p = *e->ProxyOptions;
    EXPECT_FALSE(p.UseProxy);
    EXPECT_EQ(p.SocksVersion, TProxyOptions::svSocks5);
    EXPECT_EQ(p.Port, 1080);
    EXPECT_EQ(p.SocksAuthentication, TProxyOptions::saNoAuthentication);
    EXPECT_TRUE(p.Host.isEmpty() && p.Username.isEmpty() && p.Password.isEmpty());
    const TSyncAutomationOptions &a = *e->AutomationOptions;
    EXPECT_FALSE(a.AutoAdjustAtRegularIntervals || a.AutoAdjustOnStartup || a.AutoAdjustOnRASConnection);
    EXPECT_EQ(a.AutoAdjustIntervalValue, 360);

    // The thread's options have the same kind of proxy object as the engine's, which lets a test
    // below copy one into the other.
    auto work = TZintOptions::Create<TSyncThreadOptions>();
    EXPECT_EQ(propertyNames(*work), QStringList({"ServerAddress", "ExactTimeSource", "ProxyOptions"}));
    EXPECT_EQ(work->ProxyOptions->Port, 1080);
}

TEST(SyncOptions, RoundTripsWithOrdinalsAndNestedKeys)
{
    ScopedUserDirs dirs;
    auto e = TZintOptions::CreateAt<TSyncEngineOptions>(HKEY_CURRENT_USER, kSyncEngineKey);
    // Each value set here differs from its default, so a value lost in saving or loading cannot
    // pass unnoticed.
    e->ExactTimeSource = TSyncEngineOptions::etsLANTimeServer;
    e->TimeAdjustMethod = TSyncEngineOptions::tamMinutesAndSecondsOnly;
    e->LogEvents = false;
    e->ProxyOptions->SocksVersion = TProxyOptions::svSocks4A;
    e->ProxyOptions->Host = "127.0.0.1";
    e->AutomationOptions->AutoAdjustIntervalValue = 720;
    auto lan = e->LANTimeServers->CreateItem();
    // CreateItem returns the base type, hence the cast. The address is set before the move, since
    // ownership then passes to the list and the local pointer is empty.
    qobject_cast<TServerOptions *>(lan.get())->Address = "127.0.0.1:3737";
    e->LANTimeServers->Add(std::move(lan));
    ASSERT_TRUE(e->Save().ok());

    // Enumerations are stored as ordinals, so etsLANTimeServer and svSocks4A both appear as 2.
    // Port 1080 and the inactive server show that defaults are written too. The empty SNTP list
    // still gets a Count of 0, which tells a list the user emptied from one that was never stored;
    // seeding depends on that difference.
    const struct {
        const char *key, *name;
        RegValue value;
    } layout[] = {
        {"", "ExactTimeSource", RegValue::dword("ExactTimeSource", 2)},
        {"", "TimeAdjustMethod", RegValue::dword("TimeAdjustMethod", 1)},
        {"", "LogEvents", RegValue::dword("LogEvents", 0)},
        {"ProxyOptions", "SocksVersion", RegValue::dword("SocksVersion", 2)},
        {"ProxyOptions", "Port", RegValue::dword("Port", 1080)},
        {"ProxyOptions", "Host", RegValue::string("Host", "127.0.0.1")},
        {"AutomationOptions", "AutoAdjustIntervalValue", RegValue::dword("AutoAdjustIntervalValue", 720)},
        {"LANTimeServers", "Count", RegValue::dword("Count", 1)},
        {"LANTimeServers\\0", "Address", RegValue::string("Address", "127.0.0.1:3737")},
        {"LANTimeServers\\0", "Active", RegValue::dword("Active", 0)},
        {"SNTPServers", "Count", RegValue::dword("Count", 0)},
    };
    for (const auto &row : layout)
        EXPECT_EQ(stored(kSyncEngineKey + row.key, row.name), row.value) << row.key << " " << row.name;

    auto back = TZintOptions::CreateAt<TSyncEngineOptions>(HKEY_CURRENT_USER, kSyncEngineKey);
    ASSERT_TRUE(back->Load().ok());
    EXPECT_EQ(back->ExactTimeSource, TSyncEngineOptions::etsLANTimeServer);
    EXPECT_EQ(back->ProxyOptions->SocksVersion, TProxyOptions::svSocks4A);
    ASSERT_EQ(back->LANTimeServers->Count(), 1);
    EXPECT_EQ(back->LANTimeServers->Server(0)->Address, "127.0.0.1:3737");
}

TEST(SyncOptions, ServerListTexts)
{
    // Count under [Common] decides the length: absent, not a number or negative, it gives an empty
    // list whatever sections follow. A good Count wins over the sections present, so Count=3 with
    // only [0] gives three servers, of which server 1 is inactive with an empty address. Blanks
    // around names and values are dropped, as is the CR.
    const struct {
        const char *what, *text;
        int count;
        const char *address1;  // of server 1 when there is one
        bool active1;
    } cases[] = {
        {"no Count", "[Common]\n[0]\nActive=1\nAddress=a\n", 0, "", false},
        {"Count not a number", "[Common]\nCount = many\n[0]\nAddress=a\n", 0, "", false},
        {"negative Count", "[Common]\nCount=-2\n[0]\nAddress=a\n", 0, "", false},
        {"no Common section", "[0]\nAddress=a\n", 0, "", false},
        {"blanks and CR LF", "[Common]\r\nCount = 2\r\n[1]\r\nActive = 1\r\nAddress = b.example \r\n", 2, "b.example",
         true},
        {"Count beyond the sections", "[Common]\nCount=3\n[0]\nActive=1\nAddress=a\n", 3, "", false},
        {"Active 0", "[Common]\nCount=2\n[1]\nActive=0\nAddress=b\n", 2, "b", false},
    };
    for (const auto &c : cases) {
        auto list = TZintOptions::Create<TServersOptions>();
        LoadServersFromText(*list, c.text);
        ASSERT_EQ(list->Count(), c.count) << c.what;
        // Server 1 exists only in lists of two or more; the others are done once their count is
        // checked.
        if (c.count > 1) {
            EXPECT_EQ(list->Server(1)->Address, c.address1) << c.what;
            EXPECT_EQ(list->Server(1)->Active, c.active1) << c.what;
            EXPECT_TRUE(list->Server(1)->Location.isEmpty()) << c.what;
        }
    }
    auto appended = TZintOptions::Create<TServersOptions>();
    LoadServersFromText(*appended, "[Common]\nCount=1\n[0]\nAddress=x\n");
    LoadServersFromText(*appended, "[Common]\nCount=1\n[0]\nAddress=y\n");
    // Loading appends. The section number is local to its text, so the second text's [0] becomes
    // server 1 here.
    ASSERT_EQ(appended->Count(), 2);
    EXPECT_EQ(appended->Server(1)->Address, "y");
}

// The count is asserted first because index 8 is read further down. A fatal failure leaves only
// this helper and the calling test goes on, so each message carries the list's name.
void expectDefaultList(const TServersOptions &list, const char *what)
{
    ASSERT_EQ(list.Count(), 13) << what;
    QStringList addresses;
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_TRUE(list.Server(i)->Active) << what << " " << i;
        EXPECT_FALSE(list.Server(i)->Location.isEmpty()) << what << " " << i;
        addresses << list.Server(i)->Address;
    }
    // removeDuplicates returns how many entries it took out, so 0 means that the addresses all
    // differ.
    EXPECT_EQ(addresses.removeDuplicates(), 0) << what;
    EXPECT_EQ(addresses.first(), "time.nist.gov") << what;
    EXPECT_EQ(addresses[8], "time-e-wwv.nist.gov") << what << ": the first section named 8 wins";
}

TEST(SyncOptions, BuiltInListsHoldThirteenActiveServers)
{
    for (const char *name : {"SrvSNTP", "SrvTime"}) {
        auto list = TZintOptions::Create<TServersOptions>();
        LoadServersFromResource(*list, QLatin1String(name));
        expectDefaultList(*list, name);
    }
}

TEST(SyncOptions, SeedingFillsMissingListsOnly)
{
    ScopedUserDirs dirs;
    ASSERT_TRUE(SeedDefaultServerLists().ok());
    auto e = TZintOptions::CreateAt<TSyncEngineOptions>(HKEY_CURRENT_USER, kSyncEngineKey);
    ASSERT_TRUE(e->Load().ok());
    expectDefaultList(*e->SNTPServers, "SNTPServers");
    expectDefaultList(*e->TimeServers, "TimeServers");
    EXPECT_EQ(e->LANTimeServers->Count(), 0);
    // The LAN list has no built-in servers, so seeding does not create its key, and the load above
    // is ok without it.
    EXPECT_FALSE(Registry::current().keyExists(HKEY_CURRENT_USER, kSyncEngineKey + "LANTimeServers"));

    // The user empties one list; seeding again restores neither it nor doubles the other.
    e->SNTPServers->Clear();
    // This stores the SNTP list with Count 0. Its key exists, so the second seeding must treat the
    // list as present although it is empty.
    ASSERT_TRUE(e->Save().ok());
    ASSERT_TRUE(SeedDefaultServerLists().ok());
    auto again = TZintOptions::CreateAt<TSyncEngineOptions>(HKEY_CURRENT_USER, kSyncEngineKey);
    ASSERT_TRUE(again->Load().ok());
    EXPECT_EQ(again->SNTPServers->Count(), 0);
    // Still 13 and not 26: loading a list text appends, so seeding has to skip a list that is
    // already stored.
    EXPECT_EQ(again->TimeServers->Count(), 13);
}

TEST(SyncOptions, SeedingReportsAStoreItCannotWrite)
{
    ScopedUserDirs dirs;
    QFile junk(dirs.registryFile());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));  // not a registry file
    junk.close();
    // The store exists but cannot be read as a registry. Seeding must hand back an error that
    // names the file, not claim that the lists were written.
    const SaveResult r = SeedDefaultServerLists();
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.message.contains(dirs.registryFile())) << r.message.toStdString();
}

// --- the proxy password at rest ---

const QString kProxyKey = kSyncEngineKey + "ProxyOptions\\";
// The ä takes two bytes in UTF-8, so sealing, reading back and the keyring are also tried with
// text beyond ASCII.
const QString kSecret = QStringLiteral("S3cret-Pässword");

// A failed load is not asserted here, as several callers spoil the key and expect one. The object
// comes back either way, and a caller that wants the messages passes a result to fill.
std::unique_ptr<TProxyOptions> loadedProxy(LoadResult *result = nullptr)
{
    auto p = TZintOptions::CreateAt<TProxyOptions>(HKEY_CURRENT_USER, kProxyKey);
    const LoadResult r = p->Load();
    if (result)
        *result = r;
    return p;
}

// The object is not loaded first. An empty password saved this way therefore counts as cleared,
// unlike the empty one left by a load that could not open the stored text, which a save must not
// write over it.
void saveProxy(const QString &password)
{
    auto p = TZintOptions::CreateAt<TProxyOptions>(HKEY_CURRENT_USER, kProxyKey);
    p->Username = "alice";
    p->Password = password;
    ASSERT_TRUE(p->Save().ok());
}

TEST(ProxyPassword, StoredProtectedAndReadBack)
{
    ScopedUserDirs dirs;
    saveProxy(kSecret);
    const auto raw = stored(kProxyKey, "Password");
    ASSERT_TRUE(raw && raw->type == platform::REG_SZ);
    EXPECT_TRUE(platform::isProtectedText(raw->text()));
    EXPECT_FALSE(raw->text().contains(kSecret));

    LoadResult r;
    auto p = loadedProxy(&r);
    EXPECT_TRUE(r.ok()) << r.joined().toStdString();
    EXPECT_EQ(p->Password, kSecret);
    EXPECT_EQ(p->Username, "alice");

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(platform::defaultSecretKeyFile()).constData(), &st), 0);
    // The mask drops the file type bits. What remains must be read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Neither the export nor the file itself shows it.
    const ProcessResult exported = runProgram("quorvelctl", {"reg", "export"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // The user name shows that the export reached the proxy key; without it, not finding the
    // password would prove little.
    EXPECT_TRUE(exported.out.contains("\"Username\"=\"alice\""));
    EXPECT_FALSE(exported.out.contains(kSecret));
    QFile file(dirs.registryFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(kSecret.toUtf8()));
}

TEST(ProxyPassword, IsTheOnlySecretProperty)
{
    auto e = TZintOptions::Create<TSyncEngineOptions>();
    QStringList secrets;
    // The walk calls itself for nested objects, and a lambda held in an auto variable cannot name
    // itself, hence std::function. The path grows on the way down, so the password is reported as
    // ProxyOptions.Password.
    const std::function<void(const TZintOptions &, const QString &)> walk = [&](const TZintOptions &o,
                                                                                const QString &path) {
        o.ForEachProperty(kPersistedKinds, true, [&](TZintOptions &self, const QMetaProperty &p) {
            if (const TZintOptions *nested = self.NestedObject(p))
                walk(*nested, path + p.name() + ".");
            else if (IsSecretProperty(self.metaObject(), p))
                secrets << path + p.name();
            return 1;
        });
    };
    walk(*e, {});
    // The whole list is compared, so a newly marked property fails the test just as a password
    // that lost its mark would.
    EXPECT_EQ(secrets, QStringList{"ProxyOptions.Password"});
}

TEST(ProxyPassword, EmptyPasswordNeedsNoKey)
{
    ScopedUserDirs dirs;
    saveProxy(QString());
    EXPECT_EQ(stored(kProxyKey, "Password"), RegValue::string("Password", ""));
    // There is nothing to seal in an empty password, so saving one must not create a key file.
    EXPECT_FALSE(QFileInfo::exists(platform::defaultSecretKeyFile()));
}

TEST(ProxyPassword, PlainTextIsReadAndWrittenBackProtected)
{
    ScopedUserDirs dirs;
    // Written straight to the registry, past the options, because their own Save would not leave
    // plain text behind.
    auto key = Registry::current().createKey(HKEY_CURRENT_USER, kProxyKey, platform::KEY_WRITE);
    ASSERT_TRUE(key && key->setValue(RegValue::string("Password", kSecret)).ok());

    auto p = loadedProxy();
    EXPECT_EQ(p->Password, kSecret);
    ASSERT_TRUE(p->Save().ok());
    EXPECT_TRUE(platform::isProtectedText(stored(kProxyKey, "Password")->text()));
    EXPECT_EQ(loadedProxy()->Password, kSecret);
}

TEST(ProxyPassword, CopiesCarryThePlainText)
{
    ScopedUserDirs dirs;
    auto a = TZintOptions::Create<TSyncEngineOptions>();
    a->ProxyOptions->Password = kSecret;
    auto b = TZintOptions::Create<TSyncThreadOptions>();
    // Sealing belongs to storing. A copy between two objects in memory passes the password on as
    // it is and involves neither key nor store.
    b->ProxyOptions->CopyFrom(*a->ProxyOptions);
    EXPECT_EQ(b->ProxyOptions->Password, kSecret);
}

TEST(ProxyPassword, KeyProblemsAreReportedNeverPlainText)
{
    ScopedUserDirs dirs;
    saveProxy(kSecret);
    const QString keyFile = platform::defaultSecretKeyFile();
    // Kept as the reference: after the refusals below, the stored text must still be exactly this
    // one.
    const QString sealed = stored(kProxyKey, "Password")->text();

    LoadResult r;
    // Damaged protected text.
    auto key = Registry::current().openKey(HKEY_CURRENT_USER, kProxyKey, platform::KEY_WRITE);
    // Three kinds of damage: cut to 20 characters, one character too many, and the right length
    // with the last four replaced. Each must yield no password at all and a single message, not a
    // partly opened text.
    for (const QString &bad : {sealed.left(20), sealed + "!", sealed.left(sealed.size() - 4) + "AAAA"}) {
        ASSERT_TRUE(key->setValue(RegValue::string("Password", bad)).ok());
        EXPECT_TRUE(loadedProxy(&r)->Password.isEmpty()) << bad.toStdString();
        EXPECT_EQ(r.messages.size(), 1) << bad.toStdString();
    }
    ASSERT_TRUE(key->setValue(RegValue::string("Password", sealed)).ok());
    // With the original text back, the password opens again, so the refusals came from the text
    // and not from the key.
    EXPECT_EQ(loadedProxy()->Password, kSecret);

    // Readable by others: refused for reading and for saving; the stored value stays.
    ASSERT_TRUE(QFile::setPermissions(keyFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    auto unopened = loadedProxy(&r);
    EXPECT_TRUE(unopened->Password.isEmpty());
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_TRUE(r.messages[0].contains(keyFile)) << r.messages[0].toStdString();
    // The save succeeds although the key is unusable: the password was not changed, so nothing
    // needs sealing and the stored text is left alone.
    ASSERT_TRUE(unopened->Save().ok());
    EXPECT_EQ(stored(kProxyKey, "Password")->text(), sealed) << "an unopened password is kept, not wiped";
    auto p = TZintOptions::CreateAt<TProxyOptions>(HKEY_CURRENT_USER, kProxyKey);
    p->Password = "other";
    // A new password does need the key, so this save has to fail. It must neither fall back to
    // plain text nor touch the old value.
    const SaveResult s = p->Save();
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.message.contains(keyFile)) << s.message.toStdString();
    EXPECT_EQ(stored(kProxyKey, "Password")->text(), sealed);

    // Another key (the old one lost): the sealed text does not open.
    ASSERT_TRUE(QFile::remove(keyFile));
    // Without this call there would be no key file at all. The case wanted here is a good key that
    // is not the one the text was sealed with.
    ASSERT_TRUE(platform::userSecretStore()->protect("x").ok());  // makes a new key
    EXPECT_TRUE(loadedProxy(&r)->Password.isEmpty());
    EXPECT_EQ(r.messages.size(), 1);

}

TEST(ProxyPassword, KeyFilesThatAreDamagedOrNotTheUsersAloneAreRefused)
{
    const auto resize = [](qint64 size) {
        // The size is captured by value because the returned lambda runs after this one has
        // returned, when a reference to the parameter would dangle.
        return [size](const QString &file) { ASSERT_TRUE(QFile::resize(file, size)); };
    };
    const auto chmod = [](mode_t mode) {
        // The leading :: reaches the system call, since the lambda's own name hides it here.
        return [mode](const QString &file) { ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode), 0); };
    };
    // The key file holds 32 bytes, so 31 and 33 miss by one on either side, and a wrong size is
    // called damaged. The other rows leave the contents alone and are refused for access or file
    // type: one extra permission bit beyond 0600, a folder in the file's place, or a link, even
    // though it leads to the unchanged key.
    const struct {
        const char *what;
        std::function<void(const QString &)> spoil;
        const char *says;
    } cases[] = {
        {"empty", resize(0), "damaged"},
        {"a byte short", resize(31), "damaged"},
        {"a byte more", resize(33), "damaged"},
        {"readable by the group", chmod(0640), "refused"},
        {"readable by others", chmod(0604), "refused"},
        {"writable by others", chmod(0602), "refused"},
        {"a folder", [](const QString &file) { ASSERT_TRUE(QFile::remove(file) && QDir().mkdir(file)); }, "refused"},
        {"a link to the key",
         [](const QString &file) { ASSERT_TRUE(QFile::rename(file, file + ".real") && QFile::link(file + ".real", file)); },
         "refused"},
    };
    for (const auto &c : cases) {
        // New folders for every case, so a spoiled key does not carry over to the next one.
        ScopedUserDirs dirs;
        saveProxy(kSecret);
        const QString keyFile = platform::defaultSecretKeyFile();
        c.spoil(keyFile);
        LoadResult r;
        EXPECT_TRUE(loadedProxy(&r)->Password.isEmpty()) << c.what;
        ASSERT_EQ(r.messages.size(), 1) << c.what;
        EXPECT_TRUE(r.messages[0].contains(keyFile) && r.messages[0].contains(c.says)) << c.what << ": " << r.messages[0].toStdString();
        // Nor does a new password get sealed with it.
        auto p = TZintOptions::CreateAt<TProxyOptions>(HKEY_CURRENT_USER, kProxyKey);
        p->Password = "other";
        // Sealing needs the same key file and must stop for the same reason. Making a new key
        // instead would leave the text already stored impossible to open.
        const SaveResult s = p->Save();
        EXPECT_FALSE(s.ok()) << c.what;
        EXPECT_TRUE(s.message.contains(keyFile) && s.message.contains(c.says)) << c.what << ": " << s.message.toStdString();
    }
}

// Plain text in the store (an earlier version's) is protected before anything reads or shows it.
TEST(ProxyPassword, PlainTextIsProtectedBeforeItIsReadOrShown)
{
    const struct {
        const char *way;
        std::function<void()> read;
    } ways[] = {
        {"a load of the proxy options", [] { EXPECT_EQ(loadedProxy()->Password, kSecret); }},
        {"a load of the engine's options",
         [] {
             auto e = TZintOptions::CreateAt<TSyncEngineOptions>(HKEY_CURRENT_USER, kSyncEngineKey);
             EXPECT_TRUE(e->Load().ok());
             EXPECT_EQ(e->ProxyOptions->Password, kSecret);
         }},
        {"reg export",
         [] {
             // The child process is the first to read the plain value in this round, so the
             // protection has to happen there, before anything is printed.
             const ProcessResult exported = runProgram("quorvelctl", {"reg", "export"});
             EXPECT_EQ(exported.exitCode, 0) << exported.err.toStdString();
             // The value has to appear, in protected form. An export that left it out would pass
             // the next check without showing anything.
             EXPECT_TRUE(exported.out.contains("\"Password\"=")) << exported.out.toStdString();
             EXPECT_FALSE(exported.out.contains(kSecret)) << exported.out.toStdString();
         }},
    };
    for (const auto &w : ways) {
        ScopedUserDirs dirs;
        auto key = Registry::current().createKey(HKEY_CURRENT_USER, kProxyKey, platform::KEY_WRITE);
        ASSERT_TRUE(key && key->setValue(RegValue::string("Password", kSecret)).ok());
        w.read();
        // Read from the registry directly. No test code has called Save since the plain text was
        // written, so reading alone must have replaced it.
        const QString now = stored(kProxyKey, "Password")->text();
        EXPECT_TRUE(platform::isProtectedText(now)) << w.way;
        EXPECT_FALSE(now.contains(kSecret)) << w.way;
        EXPECT_EQ(loadedProxy()->Password, kSecret) << w.way;
    }
}

// What the keyring holds for an entry, as secret-tool reads it.
QString keyringSecret(const KeyringPeer &keyring, const QString &entry)
{
    QString out;
    // A lookup that fails gives an empty string, which the tests below take to mean that the entry
    // is gone.
    return keyring.secretTool({"lookup", "server", "Quorvel", "user", entry}, &out) == 0 ? out : QString();
}

// Writes to the keyring run in the background: lets them finish.
void settle() { ASSERT_TRUE(platform::settleKeyringCalls(std::chrono::seconds(10))); }

// The keyring entry the stored password names, once the keyring has answered.
QString settledEntry()
{
    // The wait has to come first: a save leaves sealed text, and the reference replaces it only
    // after the keyring has answered. If no move took place, the text names no entry and the
    // result is empty, so callers assert on it.
    settle();
    return platform::keyringEntry(stored(kProxyKey, "Password")->text());
}

TEST(ProxyPassword, LivesInTheDesktopsKeyringWhereOneAnswers)
{
    ScopedUserDirs dirs;  // which leaves no session bus named
    KeyringPeer keyring;
    START_PEER_OR_SKIP(keyring, keyring.start());
    // Without a session bus the sealed form stands in, though a keyring runs.
    saveProxy(kSecret);
    settle();
    EXPECT_TRUE(platform::isSealedText(stored(kProxyKey, "Password")->text()));

    // Once a keyring answers, the first load moves the sealed password into it.
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", keyring.address().toLocal8Bit().constData());
    LoadResult r;
    EXPECT_EQ(loadedProxy(&r)->Password, kSecret);
    EXPECT_TRUE(r.ok()) << r.joined().toStdString();
    const QString entry = settledEntry();
    ASSERT_FALSE(entry.isEmpty()) << stored(kProxyKey, "Password")->text().toStdString();
    // The whole stored text, while entry is only the name found in it. Both are kept to show that
    // the next password changes them.
    const QString reference = stored(kProxyKey, "Password")->text();
    EXPECT_EQ(keyringSecret(keyring, entry), kSecret);
    QString found;
    EXPECT_EQ(keyring.secretTool({"search", "--all", "server", "Quorvel"}, &found), 0) << found.toStdString();
    EXPECT_TRUE(found.contains(entry)) << found.toStdString();

    // A new password is sealed at once and takes a new entry; the old one goes. Neither the
    // store nor an export shows it.
    const QString other = QStringLiteral("0ther-Secret");
    saveProxy(other);
    // Looked at before settling, since settledEntry waits and would find the reference already in
    // place.
    EXPECT_TRUE(platform::isSealedText(stored(kProxyKey, "Password")->text()));
    const QString otherEntry = settledEntry();
    ASSERT_FALSE(otherEntry.isEmpty());
    EXPECT_NE(otherEntry, entry);
    EXPECT_EQ(keyringSecret(keyring, otherEntry), other);
    // The old entry has to be removed as well, or each change of password would leave an old
    // secret behind in the keyring.
    EXPECT_TRUE(keyringSecret(keyring, entry).isEmpty());
    EXPECT_EQ(loadedProxy()->Password, other);
    const QString otherReference = stored(kProxyKey, "Password")->text();
    const ProcessResult exported = runProgram("quorvelctl", {"reg", "export"});
    // The reference must be in the export, so that the search for the secrets below covers output
    // that does include the password's value.
    EXPECT_TRUE(exported.out.contains(otherReference)) << exported.out.toStdString() << exported.err.toStdString();
    QFile file(dirs.registryFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (const QString &secret : {kSecret, other})
        EXPECT_FALSE(bytes.contains(secret.toUtf8()) || exported.out.contains(secret));
    EXPECT_NE(otherReference, reference);

    // With no bus the entry cannot be read: a load error, and the reference is kept.
    {
        // A null value stands for a variable that is not set. The block ends its effect, so the
        // bus is back for the clearing that follows.
        ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
        auto p = loadedProxy(&r);
        EXPECT_TRUE(p->Password.isEmpty());
        EXPECT_EQ(r.messages.size(), 1);
        // The same rule as with an unusable key file: a password that could not be read is not
        // taken for a cleared one, and its reference survives the save.
        ASSERT_TRUE(p->Save().ok());
        settle();
        EXPECT_EQ(stored(kProxyKey, "Password")->text(), otherReference);
    }

    // Clearing the password removes the entry.
    saveProxy(QString());
    // Removing an entry runs in the background too, so the keyring may be asked about it only
    // after the wait.
    settle();
    EXPECT_EQ(stored(kProxyKey, "Password"), RegValue::string("Password", ""));
    EXPECT_TRUE(keyringSecret(keyring, otherEntry).isEmpty());
}

// A save that a later one overtakes before the keyring answers leaves the later password
// stored and no entry behind; one that rolls back keeps the entry its value names.
TEST(ProxyPassword, AMoveIntoTheKeyringNeverReplacesALaterSave)
{
    ScopedUserDirs dirs;
    KeyringPeer keyring;
    START_PEER_OR_SKIP(keyring, keyring.start());
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", keyring.address().toLocal8Bit().constData());
    saveProxy(kSecret);
    saveProxy(QStringLiteral("later"));  // before the keyring answered the first
    const QString entry = settledEntry();
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(keyringSecret(keyring, entry), QStringLiteral("later"));
    EXPECT_EQ(loadedProxy()->Password, QStringLiteral("later"));
    QString found;
    keyring.secretTool({"search", "--all", "server", "Quorvel"}, &found);
    // secret-tool prints the object path of each item it finds in square brackets, so counting
    // "[/" counts entries. A single one means that the overtaken first password left nothing
    // behind.
    EXPECT_EQ(found.count(QStringLiteral("[/")), 1) << found.toStdString();

    // A save rolled back by its caller's transaction: the entry the restored value names stays.
    {
        // The save inside succeeds and drops the reference, but the transaction ends without a
        // commit and the old value returns. Had the entry been deleted during the save, that value
        // would name nothing.
        Registry::Transaction tx(Registry::current(), Registry::Transaction::Write);
        saveProxy(QString());
    }  // not committed
    settle();
    EXPECT_EQ(keyringSecret(keyring, entry), QStringLiteral("later"));
    EXPECT_EQ(loadedProxy()->Password, QStringLiteral("later"));
}

// The keyring is asked only when the password itself changed, also by a copy of the options
// that saved it; one that refuses (here: gone from its bus) is asked once a session, with one
// log line, and the password stays sealed and readable.
TEST(ProxyPassword, TheKeyringIsAskedOnlyForAChangedPasswordAndOnceAfterARefusal)
{
    ScopedUserDirs dirs;
    KeyringPeer keyring;
    START_PEER_OR_SKIP(keyring, keyring.start());
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", keyring.address().toLocal8Bit().constData());
    const std::unique_ptr<TProxyOptions> p = loadedProxy();
    // A copy without a registry key of its own, edited and then copied back into the stored
    // object. The fact that the password is unchanged has to survive this detour.
    const auto edit = TZintOptions::Create<TProxyOptions>();
    edit->CopyFrom(*p);
    edit->Password = kSecret;
    p->CopyFrom(*edit);
    ASSERT_TRUE(p->Save().ok());
    ASSERT_FALSE(settledEntry().isEmpty());
    const QString reference = stored(kProxyKey, "Password")->text();
    // The bus address stays set, so a request can still be sent but finds no keyring, which is a
    // different case from having no bus.
    keyring.stopKeyring();
    // The handler must convert to a plain function pointer, so it cannot capture. A static needs
    // no capture; it is cleared because it would keep its lines if the test ran twice in one
    // process.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &m) {
        if (QByteArray(context.category) == "quorvel.secrets")
            logged << m;
    });
    // Unchanged, saved again from the edit copy as the preferences do: the keyring entry
    // stays named, whatever the keyring would say now.
    edit->Username = QStringLiteral("bob");
    p->CopyFrom(*edit);
    ASSERT_TRUE(p->Save().ok());
    settle();
    // The user name changed but the password did not. Sealing it anew would have replaced the
    // reference, and with the keyring gone it could not have been moved back.
    EXPECT_EQ(stored(kProxyKey, "Password")->text(), reference);
    EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
    // Changed twice: sealed each time, the keyring asked (and the refusal logged) once.
    for (const QString &password : {QStringLiteral("first-new"), QStringLiteral("second-new")}) {
        p->Password = password;
        ASSERT_TRUE(p->Save().ok());
        // Waiting inside the loop lets the first refusal arrive before the second password is
        // saved, so the second save already knows of it.
        settle();
        EXPECT_TRUE(platform::isSealedText(stored(kProxyKey, "Password")->text()));
        EXPECT_EQ(loadedProxy()->Password, password);
    }
    // Put back before the final checks, so that messages from later tests go to the usual handler
    // again.
    qInstallMessageHandler(previous);
    const QStringList refusals = logged.filter(QStringLiteral("took no secret"));
    EXPECT_EQ(refusals.size(), 1) << logged.join('\n').toStdString();
}

} // namespace
} // namespace quorvel::test
