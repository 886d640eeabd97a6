// The settings root: first start, the earlier product's settings, language file, nesting.
#include "settings/SettingsRoot.h"

#include "core/IniFile.h"
#include "options/CalendarOptions.h"
#include "options/ProgramOptions.h"
#include "options/SyncOptions.h"
#include "options/TextElementOptions.h"
#include "platform/system/Autorun.h"
#include "platform/secrets/SecretStore.h"
#include "resources/Resources.h"
#include "strings/Localization.h"
#include "sync/TimeSyncEngine.h"
#include "tests/support/KeyChain.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace quorvel::resources;
using namespace quorvel::core;

using namespace quorvel;
using namespace quorvel::strings;
using platform::HKEY_CURRENT_USER;
using platform::KEY_ALL_ACCESS;
using platform::Registry;
using platform::RegValue;

namespace {

// Every test starts from an empty store and an empty autostart folder.
class SettingsRootTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        while (settings::SettingsInitialized())
            settings::FinalizeSettings();
    }

    void writeValue(const QString &key, const RegValue &v)
    {
        auto k = Registry::current().createKey(HKEY_CURRENT_USER, key, KEY_ALL_ACCESS);
        ASSERT_TRUE(k);
        ASSERT_TRUE(k->setValue(v).ok());
    }
    std::optional<RegValue> readValue(const QString &key, const QString &name)
    {
        auto k = Registry::current().openKey(HKEY_CURRENT_USER, key, platform::KEY_READ);
        return k ? k->value(name) : std::nullopt;
    }
    void writeAutostart(const QString &name)
    {
        ASSERT_TRUE(platform::writeAutorunEntry(name, "/opt/old/moretta", {"/startup"}).ok());
    }

    test::ScopedUserDirs dirs;
};

} // namespace

TEST_F(SettingsRootTest, FirstStartSeedsDefaultsAndBindsEveryObjectBelowTheRoot)
{
    EXPECT_EQ(settings::SettingsKey("Program"), "Software\\Quorvel\\Program\\");
    const settings::InitReport report = settings::InitializeSettings();
    EXPECT_TRUE(report.ok()) << report.messages.join('\n').toStdString();

    EXPECT_EQ(settings::SyncEngineOptions().SNTPServers->Count(), 13);
    EXPECT_EQ(settings::SyncEngineOptions().TimeServers->Count(), 13);
    EXPECT_EQ(settings::SyncEngineOptions().LANTimeServers->Count(), 0);
    // Server by server as the built-in lists give them.
    const struct {
        const options::TServersOptions *list;
        const char *resource;
    } seeds[] = {{settings::SyncEngineOptions().SNTPServers, "SrvSNTP"},
                 {settings::SyncEngineOptions().TimeServers, "SrvTime"}};
    for (const auto &seed : seeds) {
        const IniFile ini = IniFile::parse(resourceText(QString::fromLatin1(seed.resource)));
        ASSERT_EQ(seed.list->Count(), ini.intValue("Common", "Count", -1)) << seed.resource;
        for (int i = 0; i < seed.list->Count(); ++i) {
            const QString section = QString::number(i);
            const options::TServerOptions &server = *seed.list->Server(i);
            EXPECT_EQ(server.Address, ini.value(section, "Address")) << seed.resource << " " << i;
            EXPECT_EQ(server.Location, ini.value(section, "Location")) << seed.resource << " " << i;
            EXPECT_EQ(server.Active, ini.boolValue(section, "Active", false)) << seed.resource << " " << i;
        }
    }
    EXPECT_EQ(settings::Program().LanguageFile, "");
    EXPECT_FALSE(LanguageFileLoaded());
    EXPECT_EQ(GetLocalizedString(23001), DefaultLocalizedString(23001).value_or("?"));
    EXPECT_EQ(settings::CalendarSchema().RegistryKey(), "Software\\Quorvel\\CalendarSchema\\");
    EXPECT_EQ(settings::TooltipSchema().RegistryKey(), "Software\\Quorvel\\TrayClock\\TooltipSchema\\");
    EXPECT_EQ(settings::TrayClockPosition().RegistryKey(), "Software\\Quorvel\\TrayClock\\Position\\");
    EXPECT_FALSE(settings::SyncEngine().Busy());
    for (const QString &name : settings::SettingsObjectNames())
        EXPECT_NE(settings::SettingsObject(name), nullptr) << name.toStdString();

    // The seeded lists stand in the store, so a second start finds them and adds none.
    settings::FinalizeSettings();
    EXPECT_FALSE(settings::SettingsInitialized());
    settings::InitializeSettings();
    EXPECT_EQ(settings::SyncEngineOptions().SNTPServers->Count(), 13);
}

TEST_F(SettingsRootTest, EarlierProductsSettingsAndAutorunMoveOver)
{
    writeValue("Software\\Moretta2\\Program", RegValue::string("LanguageFile", ""));
    writeValue("Software\\Moretta2\\TrayClock\\Position\\TrayClockPosition", RegValue::dword("Left", 12));
    writeValue("Software\\Moretta2\\Extra\\Deep", RegValue::dword("Marker", 7));
    writeAutostart(settings::kEarlierAutorunName);

    const settings::InitReport report = settings::InitializeSettings();
    EXPECT_TRUE(report.ok()) << report.messages.join('\n').toStdString();
    Registry &store = Registry::current();
    EXPECT_FALSE(store.keyExists(HKEY_CURRENT_USER, "Software\\Moretta2"));
    EXPECT_EQ(readValue("Software\\Quorvel\\Extra\\Deep", "Marker"), RegValue::dword("Marker", 7));
    EXPECT_EQ(readValue("Software\\Quorvel\\TrayClock\\Position\\TrayClockPosition", "Left"), RegValue::dword("Left", 12));
    EXPECT_TRUE(platform::autorunEntryExists("Quorvel"));
    EXPECT_FALSE(platform::autorunEntryExists(settings::kEarlierAutorunName));
}

// The earlier product kept the proxy password in plain text: it arrives protected, or, when it
// cannot be protected, nothing moves and the user is told why.
TEST_F(SettingsRootTest, EarlierProductsProxyPasswordArrivesProtected)
{
    const QString secret = QStringLiteral("S3cret-Pässword");
    const QString earlier = "Software\\Moretta2\\SyncEngine\\ProxyOptions";
    writeValue(earlier, RegValue::string("Username", "alice"));
    writeValue(earlier, RegValue::string("Password", secret));

    const settings::InitReport report = settings::InitializeSettings();
    EXPECT_TRUE(report.ok()) << report.messages.join('\n').toStdString();
    const auto moved = readValue("Software\\Quorvel\\SyncEngine\\ProxyOptions", "Password");
    ASSERT_TRUE(moved);
    EXPECT_TRUE(platform::isProtectedText(moved->text())) << moved->text().toStdString();
    EXPECT_FALSE(moved->text().contains(secret));
    EXPECT_EQ(settings::SyncEngineOptions().ProxyOptions->Password, secret);
    EXPECT_EQ(settings::SyncEngineOptions().ProxyOptions->Username, "alice");
}

TEST_F(SettingsRootTest, EarlierSettingsWhosePasswordCannotBeProtectedStayWhereTheyAre)
{
    const QString earlier = "Software\\Moretta2\\SyncEngine\\ProxyOptions";
    writeValue(earlier, RegValue::string("Password", "S3cret"));
    // A key file that others may read cannot protect anything.
    const QString keyFile = platform::defaultSecretKeyFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(keyFile).absolutePath()));
    QFile key(keyFile);
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write(QByteArray(32, 'k'));
    key.close();
    ASSERT_TRUE(QFile::setPermissions(keyFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));

    const settings::InitReport report = settings::InitializeSettings();
    ASSERT_FALSE(report.ok());
    EXPECT_TRUE(report.messages.join('\n').contains(keyFile)) << report.messages.join('\n').toStdString();
    EXPECT_EQ(readValue(earlier, "Password"), RegValue::string("Password", "S3cret"));
    EXPECT_FALSE(readValue("Software\\Quorvel\\SyncEngine\\ProxyOptions", "Password"));
}

// A tree too deep to make below the new root (written past the store's limits) stops the move
// with a report; the earlier settings stay whole and the start goes on.
TEST_F(SettingsRootTest, EarlierTreeTooDeepToMoveIsReportedAndTheStartGoesOn)
{
    writeValue("Software\\Moretta2\\Program", RegValue::dword("Old", 1));
    const QString deepest = test::writeKeyChain(dirs.registryFile(), "Software\\Moretta2\\Extra", 3000);

    const settings::InitReport report = settings::InitializeSettings();
    ASSERT_EQ(report.messages.size(), 1) << report.joined().toStdString();
    const QString &message = report.messages[0];
    EXPECT_TRUE(message.startsWith("The earlier settings could not be moved: ")) << message.toStdString();
    EXPECT_TRUE(message.contains("at most 512")) << message.toStdString();
    EXPECT_EQ(readValue("Software\\Moretta2\\Program", "Old"), RegValue::dword("Old", 1));
    EXPECT_EQ(readValue(deepest, "Deepest"), RegValue::dword("Deepest", 1));
    EXPECT_FALSE(readValue("Software\\Quorvel\\Program", "Old"));
    EXPECT_EQ(settings::SyncEngineOptions().SNTPServers->Count(), 13);
}

TEST_F(SettingsRootTest, WithBothRootsNothingMovesButTheAutorunCheckRuns)
{
    writeValue("Software\\Moretta2\\Program", RegValue::dword("Old", 1));
    writeValue("Software\\Quorvel\\Program", RegValue::dword("New", 2));
    writeAutostart(settings::kEarlierAutorunName);

    settings::InitializeSettings();
    EXPECT_EQ(readValue("Software\\Moretta2\\Program", "Old"), RegValue::dword("Old", 1));
    EXPECT_FALSE(readValue("Software\\Quorvel\\Program", "Old"));
    EXPECT_EQ(readValue("Software\\Quorvel\\Program", "New"), RegValue::dword("New", 2));
    EXPECT_TRUE(platform::autorunEntryExists("Quorvel"));
    EXPECT_FALSE(platform::autorunEntryExists(settings::kEarlierAutorunName));
}

TEST_F(SettingsRootTest, ChosenLanguageFileIsLoadedAfterTheOptions)
{
    // A language file in the program's data folder, named for this run.
    const QString language = QStringLiteral("QvTest%1").arg(QCoreApplication::applicationPid());
    QFile file(LanguageFilePath(language));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.fileName().toStdString();
    file.write("[Common]\n23001=Kalender zeigen\n");
    file.close();
    writeValue("Software\\Quorvel\\Program", RegValue::string("LanguageFile", language));
    settings::InitializeSettings();
    file.remove();
    EXPECT_TRUE(LanguageFileLoaded());
    EXPECT_EQ(GetLocalizedString(23001), "Kalender zeigen");
}

TEST_F(SettingsRootTest, FirstStartTakesTheLocalesLanguageUnlessOneWasChosen)
{
    ASSERT_TRUE(QDir().mkpath(dirs.dataFolder() + "/quorvel"));
    QFile german(dirs.dataFolder() + "/quorvel/German.lng");
    ASSERT_TRUE(german.open(QIODevice::WriteOnly));
    german.write("[Common]\n23001=Kalender zeigen\n");
    german.close();
    const test::ScopedEnv systemFolders("XDG_DATA_DIRS", QFile::encodeName(dirs.path() + "/none"));
    const char *unset = nullptr;
    const struct {
        const char *lcAll, *lcMessages, *lang;
        std::optional<QString> stored;  // Program\LanguageFile before the start
        QString language;               // after it
        std::optional<QString> storedAfter;
    } cases[] = {
        {unset, unset, "de_DE.UTF-8", std::nullopt, "German", "German"},
        {"de_AT", unset, "en_US", std::nullopt, "German", "German"},
        {unset, "de_CH.UTF-8", "fr_FR", std::nullopt, "German", "German"},
        {"C", "de_DE", "de_DE", std::nullopt, "", std::nullopt},
        // No file for English: the default language, and nothing stored for a later start.
        {unset, "en_GB", "de_DE", std::nullopt, "", std::nullopt},
        // An empty value is the default language, chosen.
        {unset, unset, "de_DE", "", "", ""},
        {unset, unset, "de_DE", "Other", "Other", "Other"},
    };
    for (const auto &c : cases) {
        const std::string what = std::string(c.lang) + " " + c.stored.value_or("(absent)").toStdString();
        ASSERT_TRUE(settings::DeleteSettingsKey("Program").ok());
        if (c.stored)
            writeValue("Software\\Quorvel\\Program", RegValue::string("LanguageFile", *c.stored));
        const test::ScopedEnv lcAll("LC_ALL", c.lcAll), lcMessages("LC_MESSAGES", c.lcMessages), lang("LANG", c.lang);
        settings::InitializeSettings();
        EXPECT_EQ(settings::Program().LanguageFile, c.language) << what;
        const auto after = readValue("Software\\Quorvel\\Program", "LanguageFile");
        EXPECT_EQ(after ? std::optional<QString>(after->text()) : std::nullopt, c.storedAfter) << what;
        EXPECT_EQ(GetLocalizedString(23001) == "Kalender zeigen", c.language == "German") << what;
        settings::FinalizeSettings();
    }
}

TEST_F(SettingsRootTest, CalendarWeekStartsOnTheLocalesFirstDayUntilTheCalendarIsStored)
{
    using options::TMonthCalOptions;
    const auto weekStart = [] { return settings::CalendarSchema().CurrentAs<options::TCalendarOptions>()->MonthCalendar->WeekStartsOn; };
    const char *unset = nullptr;
    const struct {
        const char *lcTime, *lang;
        TMonthCalOptions::TDayOfTheWeek day;
    } cases[] = {
        {unset, "de_DE.UTF-8", TMonthCalOptions::dowMonday},
        {unset, "en_US", TMonthCalOptions::dowSunday},
        {"ar_EG", "de_DE", TMonthCalOptions::dowSaturday},
        {unset, "C", TMonthCalOptions::dowSunday},  // no locale: the built-in default
    };
    const test::ScopedEnv lcAll("LC_ALL", nullptr);
    for (const auto &c : cases) {
        const test::ScopedEnv lcTime("LC_TIME", c.lcTime), lang("LANG", c.lang);
        settings::InitializeSettings();
        EXPECT_EQ(weekStart(), c.day) << c.lang;
        settings::FinalizeSettings();
    }

    // Once stored, the calendar keeps its own day whatever the locale.
    auto stored = options::TZintOptions::CreateAt<options::TCalendarSchema>(HKEY_CURRENT_USER, options::kCalendarSchemaKey);
    stored->CurrentAs<options::TCalendarOptions>()->MonthCalendar->WeekStartsOn = TMonthCalOptions::dowThursday;
    stored->MarkUnsaved();
    ASSERT_TRUE(stored->Save().ok());
    const test::ScopedEnv lang("LANG", "de_DE");
    settings::InitializeSettings();
    EXPECT_EQ(weekStart(), TMonthCalOptions::dowThursday);
}

// A reader sees the store as it is: nothing moves, nothing is seeded or chosen, and what this
// program has stored is loaded.
TEST_F(SettingsRootTest, ReadOnlyLoadsWhatIsStoredAndWritesNothing)
{
    writeValue("Software\\Moretta2\\Program\\WebUpdateOptions", RegValue::dword("HTTPProxyPort", 3128));
    writeAutostart(settings::kEarlierAutorunName);
    const test::ScopedEnv lcAll("LC_ALL", "de_DE.UTF-8");

    const settings::InitReport report = settings::InitializeSettings(settings::InitMode::ReadOnly);
    EXPECT_TRUE(report.ok()) << report.messages.join('\n').toStdString();
    EXPECT_EQ(settings::SyncEngineOptions().SNTPServers->Count(), 0);
    EXPECT_EQ(settings::Program().LanguageFile, "");
    settings::FinalizeSettings();
    Registry &store = Registry::current();
    EXPECT_TRUE(store.keyExists(HKEY_CURRENT_USER, "Software\\Moretta2\\Program"));
    EXPECT_FALSE(store.keyExists(HKEY_CURRENT_USER, "Software\\Quorvel"));
    EXPECT_TRUE(platform::autorunEntryExists(settings::kEarlierAutorunName));
    EXPECT_FALSE(platform::autorunEntryExists("Quorvel"));

    writeValue("Software\\Quorvel\\Program\\WebUpdateOptions", RegValue::dword("HTTPProxyPort", 8080));
    settings::InitializeSettings(settings::InitMode::ReadOnly);
    EXPECT_EQ(settings::Program().WebUpdateOptions->HTTPProxyPort, 8080);
    EXPECT_FALSE(readValue("Software\\Quorvel\\Program", "LanguageFile"));
}

TEST_F(SettingsRootTest, NestedInitialisationNeedsAsManyFinalisations)
{
    settings::InitializeSettings();
    options::TProgramOptions *first = &settings::Program();
    settings::InitializeSettings();
    EXPECT_EQ(&settings::Program(), first);
    settings::FinalizeSettings();
    EXPECT_TRUE(settings::SettingsInitialized());
    settings::FinalizeSettings();
    EXPECT_FALSE(settings::SettingsInitialized());
    EXPECT_FALSE(StringsInitialised());
    EXPECT_THROW(settings::Program(), std::logic_error);
}

TEST_F(SettingsRootTest, DeletingAMissingKeyIsNoError)
{
    EXPECT_TRUE(settings::DeleteSettingsKey("TrayClock\\Defaults").ok());
    writeValue("Software\\Quorvel\\TrayClock\\Defaults\\Sub", RegValue::dword("x", 1));
    EXPECT_TRUE(settings::DeleteSettingsKey("TrayClock\\Defaults").ok());
    EXPECT_FALSE(Registry::current().keyExists(HKEY_CURRENT_USER, "Software\\Quorvel\\TrayClock\\Defaults"));
    EXPECT_TRUE(Registry::current().keyExists(HKEY_CURRENT_USER, "Software\\Quorvel\\TrayClock"));
}

TEST_F(SettingsRootTest, CommandLineInitAndShow)
{
    const QStringList env{"QUORVEL_REGISTRY=" + dirs.registryFile(), "XDG_CONFIG_HOME=" + dirs.path() + "/config"};
    const auto init = test::runProgram("quorvelctl", {"settings", "init"}, env);
    EXPECT_EQ(init.exitCode, 0) << init.err.toStdString();

    const auto sync = test::runProgram("quorvelctl", {"settings", "show", "SyncEngine"}, env);
    EXPECT_EQ(sync.exitCode, 0) << sync.err.toStdString();
    EXPECT_TRUE(sync.out.contains("SNTPServers.Count = 13\n")) << sync.out.toStdString();
    EXPECT_TRUE(sync.out.contains("SNTPServers.0.Active = true\n")) << sync.out.toStdString();

    const auto program = test::runProgram("quorvelctl", {"settings", "show", "Program"}, env);
    EXPECT_TRUE(program.out.contains("SingleClickAction = paShowCalendar\n")) << program.out.toStdString();
    EXPECT_TRUE(program.out.contains("SysHotkeys.Count = 9\n")) << program.out.toStdString();

    const auto calendar = test::runProgram("quorvelctl", {"settings", "show", "CalendarSchema"}, env);
    EXPECT_TRUE(calendar.out.startsWith("Unsaved = false\nCurrentElementName = \n")) << calendar.out.toStdString();
    EXPECT_TRUE(calendar.out.contains("Elements.Count = 0\n"));

    const auto bad = test::runProgram("quorvelctl", {"settings", "show", "Nothing"}, env);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("unknown settings object 'Nothing'"));
}
