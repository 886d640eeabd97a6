// The Internet Time page on a real X desktop where the Secret Service runs but has no keyring
// yet: storing a new proxy password raises gcr's prompt to choose the keyring's password. The
// page's save never waits on it: the window takes typing while the prompt shows, and the
// password opens afterwards, whether the prompt is answered or dismissed.
#include "options/SyncOptions.h"
#include "platform/secrets/Keyring.h"
#include "platform/secrets/SecretStore.h"
#include "preferences/PreferencesWindow.h"
#include "tests/preferences/PageTestSupport.h"
#include "tests/preferences/PreferencesFixture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/desktop/DesktopSession.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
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

class KeyringPromptTest : public PreferencesTest {
protected:
    void TearDown() override
    {
        delete window.data();
        PreferencesTest::TearDown();
    }
    // Opens the preferences on the Internet Time page and sets a proxy password in its dialog.
    void enterPassword(const QString &password)
    {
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

    QPointer<TForm_Preferences> window;
};

TEST_F(KeyringPromptTest, TheInternetTimePageTakesInputWhileTheKeyringPrompts)
{
    const struct {
        const char *answer;
        QList<QStringList> keys;  // xdotool commands on the prompt
        bool inKeyring;
    } answers[] = {
        {"a keyring password chosen",
         {{"type", "--delay", "30", "kp"}, {"key", "Tab"}, {"type", "--delay", "30", "kp"}, {"key", "Return"}},
         true},
        {"the prompt dismissed", {{"key", "Escape"}}, false},
    };
    for (const auto &a : answers) {
        SCOPED_TRACE(a.answer);
        KeyringPeer keyring;
        if (!keyring.start(false) || !keyring.startPrompter(desktop().display())) {
            if (keyring.unavailable())
                GTEST_SKIP() << keyring.error().toStdString();
            FAIL() << keyring.error().toStdString();
        }
        ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", keyring.address().toLocal8Bit().constData());
        const QString password = QStringLiteral("pr0xy %1").arg(a.answer);
        enterPassword(password);

        // The save is done before the keyring answers: sealed, and readable at once.
        ASSERT_TRUE(window->page(PageId::Sync)->apply().ok());
        EXPECT_GT(platform::pendingKeyringCalls(), 0);
        EXPECT_TRUE(platform::isSealedText(storedPassword())) << storedPassword().toStdString();
        EXPECT_EQ(loadedPassword(), password);

        // The prompt shows, and the page takes typing meanwhile.
        const std::optional<qulonglong> prompt = promptWindow();
        ASSERT_TRUE(prompt) << "no keyring prompt came up";
        if (const QString folder = qEnvironmentVariable("QUORVEL_TEST_SHOTS"); !folder.isEmpty())
            desktop().screenshot(folder + QStringLiteral("/keyring-prompt.png"));
        auto *servers = child<QTreeWidget>(window->page(PageId::Sync), "lvServers");
        ASSERT_GT(servers->topLevelItemCount(), 2);
        const QRect first = servers->visualItemRect(servers->topLevelItem(0));
        const QPoint at = servers->viewport()->mapToGlobal(QPoint(servers->columnViewportPosition(1) + 20, first.center().y()));
        ASSERT_EQ(desktop().xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1",
                                     "key", "--delay", "50", "Down", "Down"}),
                  0);
        QTRY_COMPARE_WITH_TIMEOUT(servers->currentIndex().row(), 2, 2000);
        EXPECT_GT(platform::pendingKeyringCalls(), 0) << "the keyring answered without its prompt";
        EXPECT_EQ(promptWindow(std::chrono::milliseconds(0)), prompt);

        // Answered: the password is in the keyring; dismissed: it stays sealed. It opens either way.
        ASSERT_EQ(desktop().xdotool({"windowactivate", "--sync", QString::number(*prompt)}), 0);
        for (const QStringList &keys : a.keys)
            ASSERT_EQ(desktop().xdotool(keys), 0);
        ASSERT_TRUE(platform::settleKeyringCalls(std::chrono::seconds(10)));
        const QString form = storedPassword();
        EXPECT_EQ(!platform::keyringEntry(form).isEmpty(), a.inKeyring) << form.toStdString();
        EXPECT_EQ(platform::isSealedText(form), !a.inKeyring) << form.toStdString();
        EXPECT_EQ(loadedPassword(), password);
        if (a.inKeyring) {
            QString out;
            keyring.secretTool({"lookup", "server", "Quorvel", "user", platform::keyringEntry(form)}, &out);
            EXPECT_EQ(out, password);
        }
        delete window.data();
    }
}

} // namespace
} // namespace quorvel::test
