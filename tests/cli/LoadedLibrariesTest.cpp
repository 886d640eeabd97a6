// What quorvelctl loads on a real run, as the dynamic loader reports it (LD_DEBUG=libs): the
// settings commands that status bars and scripts run stay in quorvelctl with Qt Core and
// SQLite, and only a secret to seal or open, a file from stdin or a running program to tell
// hands the command to quorvelctl-helper, which then does all of it.
#include "platform/store/Registry.h"
#include "platform/secrets/SecretStore.h"
#include "platform/desktop/KernelObjects.h"
#include "tests/support/RunProcess.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using platform::HKEY_CURRENT_USER;
using platform::Registry;
using platform::RegValue;

const QString kProxyKey = QStringLiteral("Software\\Quorvel\\SyncEngine\\ProxyOptions");
const QString kSecret = QStringLiteral("S3cret-pw");

// A run with what the loader said about it: the programs it started as quorvelctl (an exec
// of the helper starts a second one in the same process; a shell that runs it is not
// counted) and the libraries whose initialisers ran.
struct LoadedRun {
    ProcessResult result;
    int programs = 0;
    QStringList libraries;
};

LoadedRun runLoaded(const QStringList &args, const QString &shellSetup = {})
{
    LoadedRun run;
    run.result = shellSetup.isEmpty() ? runProgram("quorvelctl", args, {"LD_DEBUG=libs"})
                                      : runProgramUnder(shellSetup, "quorvelctl", args, {"LD_DEBUG=libs"});
    const QRegularExpression init(QStringLiteral("calling init: (\\S+)"));
    for (const QString &line : run.result.err.split(u'\n')) {
        run.programs += line.contains(QLatin1String("initialize program:")) && line.endsWith(QLatin1String("/quorvelctl"));
        if (const auto m = init.match(line); m.hasMatch())
            run.libraries << m.captured(1);
    }
    return run;
}

// The libraries that quorvelctl must never need for what it runs itself.
QStringList foreignLibraries(const QStringList &libraries)
{
    static const QRegularExpression heavy(QStringLiteral("libsodium|keychain|Qt6DBus|libdbus|libcurl|Qt6Gui|libxcb|libX11"));
    return libraries.filter(heavy);
}

// What a run looked like, for the messages of failed checks: the loader's own lines (a
// process id and a colon first) left out.
std::string described(const LoadedRun &run)
{
    const QStringList own = run.result.err.split(u'\n').filter(QRegularExpression(QStringLiteral("^(?!\\s*\\d+:)")));
    return QStringLiteral("status %1, programs %2, foreign libraries [%3], stderr:\n%4")
        .arg(run.result.exitCode)
        .arg(run.programs)
        .arg(foreignLibraries(run.libraries).join(' '), own.join('\n'))
        .toStdString();
}

QString writeFile(const ScopedUserDirs &dirs, const QString &name, const QByteArray &bytes)
{
    const QString path = dirs.path() + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    return path;
}

QString storedPassword()
{
    const auto key = Registry::current().openKey(HKEY_CURRENT_USER, kProxyKey, platform::KEY_READ);
    const auto value = key ? key->value(QStringLiteral("Password")) : std::nullopt;
    return value ? value->text() : QString();
}

void storePlainPassword()
{
    const auto key = Registry::current().createKey(HKEY_CURRENT_USER, kProxyKey, platform::KEY_WRITE);
    ASSERT_TRUE(key && key->setValue(RegValue::string(QStringLiteral("Password"), kSecret)).ok());
}

const QByteArray kSettingsFile = "Windows Registry Editor Version 5.00\n"
                                 "[HKEY_CURRENT_USER\\Software\\Quorvel\\Program]\n\"LanguageFile\"=\"\"\n"
                                 "[HKEY_CURRENT_USER\\Software\\Quorvel\\CalendarSchema]\n\"Unsaved\"=dword:00000000\n"
                                 "[HKEY_CURRENT_USER\\Software\\Quorvel\\SyncEngine\\ProxyOptions]\n\"Username\"=\"alice\"\n";
const QByteArray kSecretFile = "Windows Registry Editor Version 5.00\n"
                               "[HKEY_CURRENT_USER\\Software\\Quorvel\\Program]\n\"LanguageFile\"=\"\"\n"
                               "[HKEY_CURRENT_USER\\Software\\Quorvel\\SyncEngine\\ProxyOptions]\n\"Username\"=\"bob\"\n"
                               "\"Password\"=\"S3cret-pw\"\n";

// Every test has its own runtime folder, so that a program that another test runs on this
// machine does not count as running here.
class CliLoads : public ::testing::Test {
protected:
    ScopedUserDirs dirs;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", QFile::encodeName(dirs.path() + "/run").constData()};

    void SetUp() override { ASSERT_TRUE(QDir().mkdir(dirs.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)); }
};

TEST_F(CliLoads, SettingsCommandsWithoutSecretsToSealRunInQuorvelctlAlone)
{
    const QString settingsFile = writeFile(dirs, "settings.reg", kSettingsFile);
    ASSERT_EQ(runProgram("quorvelctl", {"reg", "import", settingsFile}).exitCode, 0);
    // A password stored protected needs no sealing: exporting shows it as it is.
    ASSERT_EQ(runProgram("quorvelctl", {"reg", "import", writeFile(dirs, "secret.reg", kSecretFile)}).exitCode, 0);
    const QString sealed = storedPassword();
    ASSERT_TRUE(platform::isSealedText(sealed)) << sealed.toStdString();

    const struct {
        QStringList args;
        const char *shows;
    } cases[] = {
        {{"settings", "show", "Program"}, "LanguageFile = \n"},
        {{"settings", "show", "CalendarSchema"}, "Unsaved = false\n"},
        {{"reg", "export"}, "\"Username\"=\"bob\""},
        {{"reg", "export", "HKCU\\Software\\Quorvel\\SyncEngine"}, "\"Password\"=\"protected1:"},
        {{"reg", "import", settingsFile}, ""},
        {{"reg", "delete", "HKCU\\Software\\Quorvel\\CalendarSchema"}, ""},
    };
    for (const auto &c : cases) {
        const LoadedRun run = runLoaded(c.args);
        const std::string what = c.args.join(' ').toStdString() + ": " + described(run);
        EXPECT_EQ(run.result.exitCode, 0) << what;
        EXPECT_EQ(run.programs, 1) << what;
        EXPECT_TRUE(foreignLibraries(run.libraries).isEmpty()) << what;
        EXPECT_TRUE(run.libraries.filter("libQt6Core").size() == 1) << what;  // the loader did report
        EXPECT_TRUE(run.result.out.contains(c.shows)) << what << "\nstdout:\n" << run.result.out.toStdString();
    }
    EXPECT_EQ(storedPassword(), sealed);
    EXPECT_FALSE(Registry::current().keyExists(HKEY_CURRENT_USER, "Software\\Quorvel\\CalendarSchema"));
}

// The helper does what quorvelctl hands it whole: the secret sealed, the rest of the file
// imported, the export printed once.
TEST_F(CliLoads, SecretsToSealAndStdinGoToTheHelper)
{
    const QString secretFile = writeFile(dirs, "secret.reg", kSecretFile);
    const QString plainFile = writeFile(dirs, "settings.reg", kSettingsFile);
    const struct {
        const char *what;
        std::function<void()> prepare;
        QStringList args;
        QString shellSetup;
        bool sealed;           // a password is stored sealed afterwards
        const char *username;  // as stored afterwards
    } cases[] = {
        {"an export of a plain-text password", storePlainPassword, {"reg", "export"}, {}, true, ""},
        {"an import that brings a password", [] {}, {"reg", "import", secretFile}, {}, true, "bob"},
        {"an import from stdin without secrets", [] {}, {"reg", "import", "-"}, "exec <'" + plainFile + "'", false, "alice"},
        {"an import from stdin with a password", [] {}, {"reg", "import", "-"}, "exec <'" + secretFile + "'", true, "bob"},
    };
    for (const auto &c : cases) {
        ScopedUserDirs caseDirs;
        c.prepare();
        const LoadedRun run = runLoaded(c.args, c.shellSetup);
        const std::string what = std::string(c.what) + ": " + described(run);
        EXPECT_EQ(run.result.exitCode, 0) << what;
        EXPECT_EQ(run.programs, 2) << what;
        EXPECT_FALSE(run.result.out.contains(kSecret)) << what;
        EXPECT_EQ(run.result.out.count("Windows Registry Editor"), c.args[1] == "export" ? 1 : 0) << what;
        const QString stored = storedPassword();
        EXPECT_EQ(platform::isSealedText(stored), c.sealed) << what << ": " << stored.toStdString();
        EXPECT_EQ(stored.isEmpty(), !c.sealed) << what << ": " << stored.toStdString();
        if (c.args[1] == "export") {
            EXPECT_TRUE(run.result.out.contains("\"Password\"=\"" + stored + "\"")) << what;
        }
        const auto key = Registry::current().openKey(HKEY_CURRENT_USER, kProxyKey, platform::KEY_READ);
        const auto user = key ? key->value(QStringLiteral("Username")) : std::nullopt;
        EXPECT_EQ(user ? user->text() : QString(), QString::fromLatin1(c.username)) << what;
    }
}

TEST_F(CliLoads, ShowingAProtectedPasswordAndInitialisingTakeTheHelper)
{
    ASSERT_EQ(runProgram("quorvelctl", {"reg", "import", writeFile(dirs, "secret.reg", kSecretFile)}).exitCode, 0);
    const LoadedRun shown = runLoaded({"settings", "show", "SyncEngine"});
    EXPECT_EQ(shown.result.exitCode, 0) << described(shown);
    EXPECT_EQ(shown.programs, 2) << described(shown);
    EXPECT_EQ(shown.result.out.count("ProxyOptions.Password = (set)\n"), 1) << shown.result.out.toStdString();

    const LoadedRun init = runLoaded({"settings", "init"});
    EXPECT_EQ(init.result.exitCode, 0) << described(init);
    EXPECT_EQ(init.programs, 2) << described(init);
}

// Reading never writes: a password an earlier version left in plain text is shown masked and
// left for the program's start (or an export) to seal; showing it needs no secret store.
TEST_F(CliLoads, ShowingAPlainTextPasswordLeavesTheStoreAsItIs)
{
    storePlainPassword();

    const LoadedRun shown = runLoaded({"settings", "show", "SyncEngine"});
    EXPECT_EQ(shown.result.exitCode, 0) << described(shown);
    EXPECT_EQ(shown.programs, 1) << described(shown);
    EXPECT_TRUE(foreignLibraries(shown.libraries).isEmpty()) << described(shown);
    EXPECT_TRUE(shown.result.out.contains("ProxyOptions.Password = (set)\n")) << shown.result.out.toStdString();
    EXPECT_FALSE(shown.result.out.contains(kSecret));
    // Nothing sealed it: the value is as it was, and no key was made to seal with.
    EXPECT_EQ(storedPassword(), kSecret);
    EXPECT_FALSE(QFile::exists(platform::defaultSecretKeyFile()));
}

// Only the helper can tell a running program what an import changed.
TEST_F(CliLoads, AnImportWhileTheProgramRunsIsTheHelpers)
{
    const QString file = writeFile(dirs, "settings.reg", kSettingsFile);
    {
        auto mutex = platform::CreateMutexA(QStringLiteral("QuorvelMutex"));
        ASSERT_TRUE(mutex) << mutex.status().message.toStdString();
        const LoadedRun run = runLoaded({"reg", "import", file});
        EXPECT_EQ(run.result.exitCode, 0) << described(run);
        EXPECT_EQ(run.programs, 2) << described(run);
    }
    const LoadedRun run = runLoaded({"reg", "import", file});
    EXPECT_EQ(run.result.exitCode, 0) << described(run);
    EXPECT_EQ(run.programs, 1) << described(run);
}

} // namespace
} // namespace quorvel::test
