// The Internet Time page on a real X desktop where the Secret Service runs but has no keyring
// yet: storing a new proxy password raises gcr's prompt to choose the keyring's password. The
// page's save never waits on it: the window takes typing while the prompt shows, and the
// password opens afterwards, whether the prompt is answered or dismissed.
#include "options/ProgramOptions.h"
#include "options/SyncOptions.h"
#include "platform/secrets/Keyring.h"
#include "platform/secrets/SecretStore.h"
#include "preferences/PreferencesWindow.h"
#include "settings/SettingsRoot.h"
#include "tests/preferences/PageTestSupport.h"
#include "tests/preferences/PreferencesFixture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/desktop/DesktopSession.h"
#include "tests/support/peers/Peers.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>
#include <QTest>

namespace quorvel::test {
namespace {

using options::kSyncEngineKey;
using options::TProxyOptions;
using options::TZintOptions;
using preferences::PageId;
using preferences::TForm_Preferences;

const QString kProxyKey = kSyncEngineKey + QStringLiteral("ProxyOptions\\");

QString storedPassword()
{
    const auto key = platform::Registry::current().openKey(platform::HKEY_CURRENT_USER, kProxyKey, platform::KEY_READ);
    const auto value = key ? key->value(QStringLiteral("Password")) : std::nullopt;
    return value ? value->text() : QString();
}

QString loadedPassword()
{
    auto p = TZintOptions::CreateAt<TProxyOptions>(platform::HKEY_CURRENT_USER, kProxyKey);
    EXPECT_TRUE(p->Load().ok());
    return p->Password;
}

// gcr's prompt window, waiting (bounded) with the event loop running: the keyring's calls go
// on in the background meanwhile.
std::optional<qulonglong> promptWindow(std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    QDeadlineTimer deadline(timeout);
    for (;;) {
        if (auto w = desktop().waitForWindow(QStringLiteral("Gcr-prompter"), std::chrono::milliseconds(0)))
            return w;
        if (deadline.hasExpired())
            return std::nullopt;
        QTest::qWait(50);
    }
}

// Runs the event loop until ready holds, for at most timeout (QTRY_ macros report nothing
// under GoogleTest).
bool waitFor(const std::function<bool()> &ready, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    QDeadlineTimer deadline(timeout);
    while (!ready() && !deadline.hasExpired())
        QTest::qWait(20);
    return ready();
}

QString centre(const QPoint &p) { return QString::number(p.x()) + QLatin1Char(' ') + QString::number(p.y()); }

class KeyringPromptTest : public PreferencesTest {
protected:
    void TearDown() override
    {
        delete window.data();
        PreferencesTest::TearDown();
    }
    // Opens the preferences (auto-apply off) on the Internet Time page and sets a proxy
    // password in its dialog.
    void enterPassword(const QString &password)
    {
        settings::Program().AdditionalProgramOptions->AutoApplyChanges = false;
        window = new TForm_Preferences(context(), &notifications, &dialogs);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 5000));
        window->selectPage(PageId::Sync);
        QWidget *page = window->page(PageId::Sync);
        choose(child<QComboBox>(page, "cbExactTimeSource"), 1);  // the Time protocol, which has the proxy
        withModalDialog([&] { child<QPushButton>(page, "btnProxyOptions")->click(); }, [&](QDialog &d) {
            child<QCheckBox>(&d, "chbUseProxyServer")->click();
            child<QCheckBox>(&d, "chbUseProxyAuthentication")->click();
            child<QLineEdit>(&d, "edtPassword")->setText(password);
            child<QPushButton>(&d, "btnOk")->click();
        });
    }

    // Saves a new password with Apply, works the page while the keyring's prompt is pending,
    // then gives the prompt the keys (xdotool commands); the password opens whatever the answer.
    void saveAndAnswer(const QList<QStringList> &answer, bool inKeyring)
    {
        KeyringPeer keyring;
        START_PEER_OR_SKIP(keyring, keyring.start(false) && keyring.startPrompter(desktop().display()));
        ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", keyring.address().toLocal8Bit().constData());
        const QString password = QStringLiteral("pr0xy Pässword");
        enterPassword(password);
        if (HasFatalFailure())
            return;

        // One run of input: a click on Apply, then one on the server list's third row, sent to
        // the window itself (gcr's prompt grabs pointer and keyboard once it shows). The row
        // must be taken while the keyring still has its time to answer, as it would not be if
        // the save waited for it with input held back.
        auto *servers = child<QTreeWidget>(window->page(PageId::Sync), "lvServers");
        ASSERT_GT(servers->topLevelItemCount(), 2);
        auto *apply = child<QPushButton>(window, "btnApply");
        ASSERT_TRUE(apply->isVisible() && apply->isEnabled());
        const QRect row = servers->visualItemRect(servers->topLevelItem(2));
        const QPoint onRow = servers->viewport()->mapToGlobal(QPoint(servers->columnViewportPosition(1) + 20, row.center().y()));
        bool keyringStillAsked = true;
        QObject::connect(servers, &QTreeWidget::currentItemChanged, servers, [&] {
            keyringStillAsked = keyringStillAsked && platform::userSecretStore()->keepsInKeyring();
        });
        QProcess input;
        input.setProcessEnvironment([] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const QString &entry : desktop().environment())
                env.insert(entry.section('=', 0, 0), entry.section('=', 1));
            return env;
        }());
        input.start(QStringLiteral("xdotool"),
                    (QStringLiteral("mousemove --sync ") + centre(apply->mapToGlobal(apply->rect().center()))
                     + QStringLiteral(" click 1 sleep 0.3 mousemove --sync ") + centre(onRow)
                     + QStringLiteral(" click --window ") + QString::number(window->winId()) + QStringLiteral(" 1"))
                        .split(' '));
        ASSERT_TRUE(input.waitForStarted());
        const bool moved = waitFor([&] { return servers->currentIndex().row() == 2; });
        ASSERT_TRUE(moved) << "the row is " << servers->currentIndex().row();
        if (input.state() != QProcess::NotRunning)
            input.waitForFinished();
        ASSERT_EQ(input.exitCode(), 0) << input.readAllStandardError().toStdString();
        EXPECT_TRUE(keyringStillAsked) << "input waited for the keyring's time-out";

        // Saved before the keyring answered: sealed, and readable at once; the prompt shows.
        EXPECT_GT(platform::pendingKeyringCalls(), 0);
        EXPECT_TRUE(platform::isSealedText(storedPassword())) << storedPassword().toStdString();
        EXPECT_EQ(loadedPassword(), password);
        const std::optional<qulonglong> prompt = promptWindow();
        ASSERT_TRUE(prompt) << "no keyring prompt came up";
        if (const QString folder = qEnvironmentVariable("QUORVEL_TEST_SHOTS"); !folder.isEmpty())
            desktop().screenshot(folder + QStringLiteral("/keyring-prompt.png"));

        // Answered: the password is in the keyring; dismissed: it stays sealed.
        ASSERT_EQ(desktop().xdotool({"windowactivate", "--sync", QString::number(*prompt)}), 0);
        for (const QStringList &keys : answer)
            ASSERT_EQ(desktop().xdotool(keys), 0);
        ASSERT_TRUE(platform::settleKeyringCalls(std::chrono::seconds(10))) << "a prompt came again";
        const QString form = storedPassword();
        EXPECT_EQ(!platform::keyringEntry(form).isEmpty(), inKeyring) << form.toStdString();
        EXPECT_EQ(platform::isSealedText(form), !inKeyring) << form.toStdString();
        EXPECT_EQ(loadedPassword(), password);
        if (inKeyring) {
            QString out;
            keyring.secretTool({"lookup", "server", "Quorvel", "user", platform::keyringEntry(form)}, &out);
            EXPECT_EQ(out, password);
        }
    }

    QPointer<TForm_Preferences> window;
};

TEST_F(KeyringPromptTest, ThePageTakesInputWhileTheKeyringPromptsAndThenKeepsThePasswordThere)
{
    saveAndAnswer({{"type", "--delay", "30", "kp"}, {"key", "Tab"}, {"type", "--delay", "30", "kp"}, {"key", "Return"}},
                  true);
}

TEST_F(KeyringPromptTest, ThePageTakesInputWhileTheKeyringPromptsAndKeepsThePasswordSealedWhenDismissed)
{
    saveAndAnswer({{"key", "Escape"}}, false);
}

} // namespace
} // namespace quorvel::test
