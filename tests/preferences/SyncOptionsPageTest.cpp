// The Internet Time page and its server and proxy dialogs, driven through their widgets:
// edits stay in the page until applied, then are saved; the dialogs' Cancel changes nothing;
// the proxy password is typed masked and never stored in the clear.
#include "preferences/Form_ProxyOptions.h"
#include "preferences/Frame_SyncOptions.h"
#include "tests/preferences/PageTestSupport.h"
#include "tests/preferences/PreferencesFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace quorvel::test {
namespace {

using namespace quorvel::options;
using namespace quorvel::preferences;
using platform::Registry;

// The location is derived from the address: "b.example" gets "b.example site", which the dialog
// cancel test compares with later. The move hands the object to the list, so s must not be used
// after Add.
void addServer(TServersOptions &list, const QString &address, bool active = true)
{
    auto s = TZintOptions::Create<TServerOptions>();
    s->Address = address;
    s->Location = address + QStringLiteral(" site");
    s->Active = active;
    list.Add(std::move(s));
}

QStringList addresses(const TServersOptions &list)
{
    QStringList a;
    for (int i = 0; i < list.Count(); ++i)
        a << list.Server(i)->Address;
    return a;
}

// The page on the settings root's synchronisation options, with lists of our own.
class SyncPage : public PreferencesTest {
public:
    // The order matters: the lists are emptied, refilled and saved before the page is built and
    // loaded, so that the live options, the registry and the page's copy start out equal. The
    // widgets can be looked up only once the page exists.
    void SetUp() override
    {
        PreferencesTest::SetUp();
        live = context().sync;
        live->SNTPServers->Clear();
        live->TimeServers->Clear();
        for (const char *a : {"a.example", "b.example", "c.example"})
            addServer(*live->SNTPServers, QLatin1String(a));
        addServer(*live->TimeServers, QStringLiteral("t.example"));
        ASSERT_TRUE(live->Save().ok());
        page = std::make_unique<TFrame_SyncOptions>(context());
        page->load();
        tree = child<QTreeWidget>(page.get(), "lvServers");
        source = child<QComboBox>(page.get(), "cbExactTimeSource");
    }

    // Loads a new object from the registry on each call, so a check against it shows what was
    // really written and cannot be met by values that are only in memory.
    std::unique_ptr<TSyncEngineOptions> stored() const
    {
        auto s = TZintOptions::CreateAt<TSyncEngineOptions>(HKEY_CURRENT_USER, kSyncEngineKey);
        EXPECT_TRUE(s->Load().ok());
        return s;
    }

    QAction *item(const char *name) const { return child<QAction>(page.get(), name); }
    QToolButton *button(const char *name) const { return child<QToolButton>(page.get(), name); }
    // Steps with the arrow keys, so the page passes through the sources in between as it would for
    // a user; from index 0 to 2 takes two presses. The index must be one the box can reach, or the
    // loop does not end.
    void chooseSource(int index)
    {
        source->setFocus();
        while (source->currentIndex() != index)
            QTest::keyClick(source, source->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    }
    void selectRow(int row) { tree->setCurrentItem(tree->topLevelItem(row), 0); }
    QStringList rows() const
    {
        QStringList r;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            r << tree->topLevelItem(i)->text(1);
        return r;
    }

    TSyncEngineOptions *live = nullptr;
    std::unique_ptr<TFrame_SyncOptions> page;
    QTreeWidget *tree = nullptr;
    QComboBox *source = nullptr;
};

// One edit and the condition it brings about. The condition must be false on the reset options and
// true once the edit is applied, because run() checks it on both sides of apply().
struct EditCase {
    const char *name;
    std::function<void(SyncPage &)> edit;
    std::function<bool(const TSyncEngineOptions &)> holds;
};

class SyncPageEdits : public SyncPage {
protected:
    // Follows an edit through its three places: at first only the page's copy has it, then apply()
    // carries it to the live options and the registry. Checking the condition beforehand too
    // catches one that was true from the start and would let an edit without effect pass.
    void run(const EditCase &c)
    {
        SCOPED_TRACE(c.name);
        // The spy records only what is sent after its construction, so it precedes the edit. One
        // signal is the minimum, not the exact count, as an edit may take several steps: the
        // interval case triggers an action and then presses a key.
        QSignalSpy changed(page.get(), &PreferencesPage::changed);
        c.edit(*this);
        EXPECT_TRUE(page->hasPendingChanges());
        EXPECT_GE(changed.count(), 1);
        EXPECT_FALSE(c.holds(*live)) << "the live options changed before Apply";
        EXPECT_FALSE(c.holds(*stored()));
        const ApplyOutcome outcome = page->apply();
        EXPECT_TRUE(outcome.applied);
        EXPECT_TRUE(outcome.saved.ok()) << outcome.saved.message.toStdString();
        EXPECT_FALSE(page->hasPendingChanges());
        EXPECT_TRUE(c.holds(*live));
        EXPECT_TRUE(c.holds(*stored()));
        EXPECT_FALSE(page->apply().applied) << "nothing is pending after an apply";
    }
};

TEST_F(SyncPageEdits, EachEditIsSavedOnApply)
{
    const EditCase cases[] = {
        {"source", [](SyncPage &p) { p.chooseSource(TSyncEngineOptions::etsLANTimeServer); },
         [](const TSyncEngineOptions &o) { return o.ExactTimeSource == TSyncEngineOptions::etsLANTimeServer; }},
        {"adjust method", [](SyncPage &p) { p.item("miAdjustTimeOnly")->trigger(); },
         [](const TSyncEngineOptions &o) { return o.TimeAdjustMethod == TSyncEngineOptions::tamTimeOnly; }},
        {"log events", [](SyncPage &p) { p.item("miLogEvents")->trigger(); },
         [](const TSyncEngineOptions &o) { return !o.LogEvents; }},
        {"on connection", [](SyncPage &p) { p.item("miAutoAdjustOnRASConnection")->trigger(); },
         [](const TSyncEngineOptions &o) { return o.AutomationOptions->AutoAdjustOnRASConnection; }},
        {"interval", [](SyncPage &p) {
             // The action goes first, because it is expected to enable the spin box. A single
             // Key_Up must then give 361, so the case relies on Reset() leaving the interval at
             // 360 and on a step of one.
             p.item("miAdjustAtRegularIntervals")->trigger();
             auto *spin = child<QSpinBox>(p.page.get(), "sedtIntervalValue");
             EXPECT_TRUE(spin->isEnabled());
             spin->setFocus();
             QTest::keyClick(spin, Qt::Key_Up);
         },
         [](const TSyncEngineOptions &o) {
             return o.AutomationOptions->AutoAdjustAtRegularIntervals && o.AutomationOptions->AutoAdjustIntervalValue == 361;
         }},
        {"row check box", [](SyncPage &p) {
             // Space toggles the current row, so the row is selected first. The condition also
             // requires row 0 to stay active: only the chosen server may change.
             p.tree->setFocus();
             p.selectRow(1);
             QTest::keyClick(p.tree, Qt::Key_Space);
         },
         [](const TSyncEngineOptions &o) { return !o.SNTPServers->Server(1)->Active && o.SNTPServers->Server(0)->Active; }},
        {"move down", [](SyncPage &p) {
             p.selectRow(0);
             p.button("btnMoveServerDown")->click();
         },
         [](const TSyncEngineOptions &o) {
             return addresses(*o.SNTPServers) == QStringList({"b.example", "a.example", "c.example"});
         }},
        {"delete", [](SyncPage &p) {
             p.selectRow(2);
             p.button("btnDeleteServer")->click();
         },
         [](const TSyncEngineOptions &o) { return addresses(*o.SNTPServers) == QStringList({"a.example", "b.example"}); }},
    };
    // Each case needs the same saved start, because the one before it was applied. Otherwise
    // "delete" would begin with the b, a, c that "move down" leaves, and removing row 2 would give
    // b, a instead of a, b. Reset() has to empty the SNTP list for the comparisons to hold, and
    // load() comes last so that the page takes up the new values.
    for (const EditCase &c : cases) {
        live->Reset();
        for (const char *a : {"a.example", "b.example", "c.example"})
            addServer(*live->SNTPServers, QLatin1String(a));
        ASSERT_TRUE(live->Save().ok());
        page->load();
        run(c);
    }
}

TEST_F(SyncPage, EachSourceShowsItsOwnListAndTheProxyButtonOnlyForTheTimeProtocol)
{
    auto *proxy = child<QPushButton>(page.get(), "btnProxyOptions");
    struct { int source; QStringList rows; bool proxy; } const shown[] = {
        {TSyncEngineOptions::etsTimeServer, {"t.example"}, true},
        {TSyncEngineOptions::etsLANTimeServer, {}, true},
        {TSyncEngineOptions::etsSNTPServer, {"a.example", "b.example", "c.example"}, false},
    };
    for (const auto &s : shown) {
        chooseSource(s.source);
        EXPECT_EQ(rows(), s.rows) << s.source;
        // The page is never shown in this test, so isVisible() would be false in any case.
        // isVisibleTo() asks whether the button would appear along with the page.
        EXPECT_EQ(proxy->isVisibleTo(page.get()), s.proxy) << s.source;
    }
    // An edit in one list stays when the others were shown in between.
    selectRow(0);
    button("btnDeleteServer")->click();
    chooseSource(TSyncEngineOptions::etsTimeServer);
    chooseSource(TSyncEngineOptions::etsSNTPServer);
    EXPECT_EQ(rows(), QStringList({"b.example", "c.example"}));
    EXPECT_EQ(addresses(*page->editCopy().TimeServers), QStringList{"t.example"});
}

TEST_F(SyncPage, AnAddedNtsServerIsShownAuthenticatedAndTheProxyIsSaidNotToApply)
{
    withModalDialog([&] { button("btnAddServer")->click(); }, [&](QDialog &d) {
        EXPECT_TRUE(child<QLabel>(&d, "lblNtsHint")->text().contains("nts://HOST[:PORT]"));
        child<QCheckBox>(&d, "chbServerIsActive")->click();
        auto *edit = child<QLineEdit>(&d, "edtServerAddress");
        edit->setFocus();
        QTest::keyClicks(edit, "nts://nts.example:4460");
        QTest::keyClick(&d, Qt::Key_Return);
    });
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    const int authentication = 2;
    EXPECT_EQ(tree->headerItem()->text(authentication), "Authentication");
    EXPECT_EQ(tree->topLevelItem(3)->text(authentication), "authenticated (NTS)");
    EXPECT_TRUE(tree->topLevelItem(0)->text(authentication).isEmpty()) << "plain SNTP";
    auto *note = child<QLabel>(page.get(), "lblUdpNote");
    EXPECT_TRUE(note->isVisibleTo(page.get()));
    EXPECT_TRUE(note->text().contains("A proxy does not apply to SNTP and NTS servers")) << note->text().toStdString();
    // The page is exposed first so that the picture is of a window laid out on screen. It is not
    // compared with anything and is written only when the environment variable names a folder.
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    const QImage shot = page->grab().toImage();
    if (const QString folder = qEnvironmentVariable("QUORVEL_TEST_SHOTS"); !folder.isEmpty())
        shot.save(QDir(folder).filePath("preferences-sync-nts.png"));
    chooseSource(TSyncEngineOptions::etsTimeServer);
    EXPECT_FALSE(note->isVisibleTo(page.get())) << "the Time protocol may use the proxy";
    EXPECT_TRUE(tree->isColumnHidden(authentication)) << "no NTS in the Time lists";
    // The Time source is on view here, so this also checks that apply() saves a list that is not
    // shown. The new server follows the three from SetUp, hence index 3.
    ASSERT_TRUE(page->apply().saved.ok());
    EXPECT_EQ(stored()->SNTPServers->Server(3)->Address, "nts://nts.example:4460") << "stored as written";
}

TEST_F(SyncPage, SelectionButtonsWorkOnlyWithASelectedRowAndMovesStopAtTheEnds)
{
    for (const char *b : {"btnDeleteServer", "btnServerProperties", "btnMoveServerUp", "btnMoveServerDown"})
        EXPECT_FALSE(button(b)->isEnabled()) << b;
    // A selected row enables all four buttons, even for a move that cannot be made: on row 0 the
    // up button can be clicked, but the click must change nothing.
    selectRow(0);
    for (const char *b : {"btnDeleteServer", "btnServerProperties", "btnMoveServerUp", "btnMoveServerDown"})
        EXPECT_TRUE(button(b)->isEnabled()) << b;
    button("btnMoveServerUp")->click();
    EXPECT_FALSE(page->hasPendingChanges()) << "the first row cannot move up";
    selectRow(2);
    button("btnMoveServerUp")->click();
    EXPECT_EQ(rows(), QStringList({"a.example", "c.example", "b.example"}));
    EXPECT_EQ(tree->indexOfTopLevelItem(tree->currentItem()), 1) << "the selection moves with the server";
}

TEST_F(SyncPage, ServerDialogCancelChangesNothingAndANewServerIsInactiveUnlessChecked)
{
    const auto typeInto = [](QDialog &d, const char *name, const QString &text) {
        auto *edit = child<QLineEdit>(&d, name);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    };
    withModalDialog([&] { button("btnAddServer")->click(); }, [&](QDialog &d) {
        child<QCheckBox>(&d, "chbServerIsActive")->click();
        typeInto(d, "edtServerAddress", "new.example");
        child<QPushButton>(&d, "btnCancel")->click();
    });
    selectRow(1);
    withModalDialog([&] { button("btnServerProperties")->click(); }, [&](QDialog &d) {
        typeInto(d, "edtServerLocation", " changed");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // The location is compared as well as the addresses, because the second dialog edited only
    // that: if Escape had accepted the text, the addresses would still be equal.
    EXPECT_FALSE(page->hasPendingChanges());
    EXPECT_EQ(addresses(*page->editCopy().SNTPServers), addresses(*live->SNTPServers));
    EXPECT_EQ(page->editCopy().SNTPServers->Server(1)->Location, QStringLiteral("b.example site"));

    // The first round accepts the dialog untouched and must still add a server, an inactive one:
    // were nothing added, the last entry would be c.example, which is active, and the check would
    // fail. The second adds an active one, so the list grows from three to four to five.
    struct { bool check; bool active; } const added[] = {{false, false}, {true, true}};
    for (const auto &a : added) {
        withModalDialog([&] { button("btnAddServer")->click(); }, [&](QDialog &d) {
            auto *edit = child<QLineEdit>(&d, "edtServerAddress");
            EXPECT_FALSE(edit->isEnabled()) << "a new server's fields wait for its check box";
            if (a.check) {
                child<QCheckBox>(&d, "chbServerIsActive")->click();
                typeInto(d, "edtServerAddress", "new.example");
            }
            QTest::keyClick(&d, Qt::Key_Return);  // Ok is the default button
        });
        const TServersOptions &list = *page->editCopy().SNTPServers;
        EXPECT_EQ(list.Server(list.Count() - 1)->Active, a.active);
    }
    EXPECT_EQ(rows().last(), QStringLiteral("new.example"));
    EXPECT_TRUE(page->hasPendingChanges());
}

TEST_F(SyncPage, ProxyDialogCancelChangesNothingAndThePasswordIsMaskedAndSealed)
{
    // The proxy button is hidden for the SNTP source, so another source is chosen first. Applying
    // that choice clears the pending state, so the check after Cancel concerns the dialog alone.
    chooseSource(TSyncEngineOptions::etsTimeServer);
    ASSERT_TRUE(page->apply().ok());
    // Both rounds enter the same input, so they differ only in the button that closes the dialog.
    // Each check box is clicked before the fields that depend on it.
    const auto fillIn = [](QDialog &d) {
        child<QCheckBox>(&d, "chbUseProxyServer")->click();
        auto *version = child<QComboBox>(&d, "cbSocksVersion");
        version->setFocus();
        QTest::keyClick(version, Qt::Key_Up);  // from SOCKS v5.0 to v4.0A
        QTest::keyClicks(child<QLineEdit>(&d, "edtAddress"), "127.0.0.1");
        auto *port = child<QLineEdit>(&d, "edtPort");
        port->clear();
        QTest::keyClicks(port, "5000x");  // read on every change: the letter leaves 5000
        child<QCheckBox>(&d, "chbUseProxyAuthentication")->click();
        QTest::keyClicks(child<QLineEdit>(&d, "edtUsername"), "tester");
        auto *password = child<QLineEdit>(&d, "edtPassword");
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        QTest::keyClicks(password, "s3cret pass");
    };
    withModalDialog([&] { child<QPushButton>(page.get(), "btnProxyOptions")->click(); }, [&](QDialog &d) {
        fillIn(d);
        child<QPushButton>(&d, "btnCancel")->click();
    });
    EXPECT_FALSE(page->hasPendingChanges());
    EXPECT_FALSE(page->editCopy().ProxyOptions->UseProxy);
    EXPECT_TRUE(page->editCopy().ProxyOptions->Password.isEmpty());

    withModalDialog([&] { child<QPushButton>(page.get(), "btnProxyOptions")->click(); }, [&](QDialog &d) {
        fillIn(d);
        child<QPushButton>(&d, "btnOk")->click();
    });
    ASSERT_TRUE(page->hasPendingChanges());
    ASSERT_TRUE(page->apply().ok());
    const auto s = stored();
    const TProxyOptions &p = *s->ProxyOptions;
    EXPECT_TRUE(p.UseProxy);
    EXPECT_EQ(p.SocksVersion, TProxyOptions::svSocks4A);
    EXPECT_EQ(p.Host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(p.Port, 5000);
    EXPECT_EQ(p.SocksAuthentication, TProxyOptions::saUsernamePassword);
    EXPECT_EQ(p.Username, QStringLiteral("tester"));
    EXPECT_EQ(p.Password, QStringLiteral("s3cret pass"));
    // Load() has already given back the readable password, so the form in which it is kept can be
    // seen only in the raw registry value.
    auto key = Registry::current().openKey(HKEY_CURRENT_USER, kSyncEngineKey + QStringLiteral("ProxyOptions\\"),
                                           platform::KEY_READ);
    ASSERT_TRUE(key);
    const auto raw = key->value(QStringLiteral("Password"));
    ASSERT_TRUE(raw);
    // An empty value would also lack the password text, so the search below means something only
    // once the value is known to hold data.
    EXPECT_FALSE(raw->text().isEmpty());
    EXPECT_FALSE(raw->data.contains("s3cret")) << "the password is stored in the clear";
}

TEST_F(SyncPage, ProxyFieldsFollowTheirCheckBoxes)
{
    TForm_ProxyOptions dialog(*live->ProxyOptions);
    auto *use = child<QCheckBox>(&dialog, "chbUseProxyServer");
    auto *auth = child<QCheckBox>(&dialog, "chbUseProxyAuthentication");
    auto *address = child<QLineEdit>(&dialog, "edtAddress");
    auto *user = child<QLineEdit>(&dialog, "edtUsername");
    // The last state keeps authentication checked while the proxy is off, and the user name must
    // be disabled all the same. It can be reached because setChecked() also works on a disabled
    // check box.
    struct { bool use, auth, addressOn, userOn; } const states[] = {
        {false, false, false, false}, {true, false, true, false}, {true, true, true, true}, {false, true, false, false}};
    for (const auto &s : states) {
        use->setChecked(s.use);
        auth->setChecked(s.auth);
        EXPECT_EQ(address->isEnabled(), s.addressOn) << s.use << s.auth;
        EXPECT_EQ(auth->isEnabled(), s.use);
        EXPECT_EQ(user->isEnabled(), s.userOn) << s.use << s.auth;
    }
}

TEST_F(SyncPage, RevertRestoresTheLiveValues)
{
    // A flag, a list and the source are edited. The source comes last, since the deletion needs
    // the SNTP list on view.
    item("miLogEvents")->trigger();
    selectRow(0);
    button("btnDeleteServer")->click();
    chooseSource(TSyncEngineOptions::etsTimeServer);
    ASSERT_TRUE(page->hasPendingChanges());
    page->revert();
    EXPECT_FALSE(page->hasPendingChanges());
    EXPECT_TRUE(page->editCopy().LogEvents);
    EXPECT_EQ(source->currentIndex(), int(TSyncEngineOptions::etsSNTPServer));
    // rows() reads the list on view, so these three addresses come back only if both the source
    // and the deleted server are restored.
    EXPECT_EQ(rows(), QStringList({"a.example", "b.example", "c.example"}));
    EXPECT_TRUE(item("miLogEvents")->isChecked());
}

} // namespace
} // namespace quorvel::test
