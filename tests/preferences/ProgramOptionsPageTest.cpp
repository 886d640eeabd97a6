// The Program page through its widgets: every edit is saved at once and reported, the port
// keeps its value on text that is no number, a missing language file shows the default
// entry, the hotkey list starts with the preferences action, and autorun writes the
// autostart entry.
#include "options/ProgramOptions.h"
#include "options/SettingsKeys.h"
#include "platform/system/Autorun.h"
#include "preferences/Frame_ProgramOptions.h"
#include "strings/Localization.h"
#include "tests/preferences/PageTestSupport.h"
#include "preferences/PageWidgets.h"
#include "tests/preferences/PreferencesFixture.h"
#include "tests/support/ScopedEnv.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace quorvel::test {
namespace {

using namespace quorvel::options;
using namespace quorvel::preferences;

// The page is tested by itself, without the preferences window: the fixture builds it on the
// context of the settings root and adds window options of its own. Tests change the page through
// its widgets and then look at three places that have to agree: the live program options, a copy
// newly loaded from the store, and the appliedAtOnce signal. The language file must be in the
// user's data folder before the page fills its list, which fixes the order of SetUp. Surroundings
// the page reads, such as the hotkey editor and the session's environment variables, are replaced
// per test.
class ProgramPage : public PreferencesTest {
public:
    void SetUp() override
    {
        // The shipped second language, where the program looks for the user's own ones.
        const QString folder = dirs.dataFolder() + QStringLiteral("/quorvel");
        // QFile::copy() does not create folders and would fail without this one; the language case
        // below then would not find its entry.
        QDir().mkpath(folder);
        QFile::copy(sourceDir() + QStringLiteral("/resources/lang/German.lng"), folder + QStringLiteral("/German.lng"));
        PreferencesTest::SetUp();
        // This is the live object the page edits. The settings root owns it, so the fixture keeps
        // a plain pointer, valid only after the base SetUp.
        program = context().program;
        // Created without Load(), so the tests start from the values of a new object and not from
        // anything stored.
        window = TZintOptions::CreateAt<TPreferencesWindowOptions>(HKEY_CURRENT_USER,
                                                                   SettingsKey(QStringLiteral("PreferencesWindow")));
        PreferencesContext c = context();
        c.windowOptions = window.get();
        page = std::make_unique<TFrame_ProgramOptions>(c);
        page->load();
    }

    // Loads a new copy at every call. Comparing it with the live object tells an edit that was
    // saved from one that is only held in memory.
    std::unique_ptr<TProgramOptions> stored() const
    {
        auto s = TZintOptions::CreateAt<TProgramOptions>(HKEY_CURRENT_USER, SettingsKey(QStringLiteral("Program")));
        EXPECT_TRUE(s->Load().ok());
        return s;
    }
    QComboBox *combo(const char *name) const { return child<QComboBox>(page.get(), name); }
    // The first key replaces the selected text and every further key is an edit of its own. An
    // empty text sends no key at all and leaves the field as it was.
    void typeInto(const char *name, const QString &text)
    {
        auto *edit = child<QLineEdit>(page.get(), name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    TProgramOptions *program = nullptr;
    // Declared before the page, which was given a plain pointer to it: members are destroyed in
    // reverse order, so the page goes first.
    std::unique_ptr<TPreferencesWindowOptions> window;
    std::unique_ptr<TFrame_ProgramOptions> page;
};

TEST_F(ProgramPage, EveryEditIsSavedAtOnceAndReported)
{
    // A case pairs an edit made through the widgets with a condition on the options. The condition
    // is tried on the stored options before the edit and on both the live and the stored ones
    // after it.
    struct Case {
        const char *name;
        std::function<void(ProgramPage &)> edit;
        std::function<bool(const TProgramOptions &)> holds;
    };
    const Case cases[] = {
        {"single click", [](ProgramPage &p) { choose(p.combo("cbSingleClickActions"), actions::paAbout); },
         [](const TProgramOptions &o) { return o.SingleClickAction == actions::paAbout; }},
        {"double click", [](ProgramPage &p) { choose(p.combo("cbDoubleClickActions"), actions::paNoAction); },
         [](const TProgramOptions &o) { return o.DoubleClickAction == actions::paNoAction; }},
        {"update check", [](ProgramPage &p) { child<QCheckBox>(p.page.get(), "chbCheckForUpdatesAtStartup")->click(); },
         [](const TProgramOptions &o) { return o.WebUpdateOptions->CheckForUpdatesAtStartup; }},
        {"proxy", [](ProgramPage &p) {
             // The check box goes first because the proxy fields are disabled until it is ticked
             // and would take no keys.
             child<QCheckBox>(p.page.get(), "chbUseHTTPProxy")->click();
             p.typeInto("edtHTTPProxyServer", "proxy.example");
             p.typeInto("edtHTTPProxyPort", "8080");
         },
         [](const TProgramOptions &o) {
             return o.WebUpdateOptions->UseHTTPProxy && o.WebUpdateOptions->HTTPProxyServer == "proxy.example"
                    && o.WebUpdateOptions->HTTPProxyPort == 8080;
         }},
        {"language", [](ProgramPage &p) {
             QComboBox *languages = p.combo("cbLanguages");
             const int german = languages->findText(QStringLiteral("German"));
             // findText() gives -1 for a missing entry, and 0 is the entry that stands for no
             // language file, so only a larger index is a real language.
             ASSERT_GT(german, 0) << entries(languages).join(',').toStdString();
             choose(languages, german);
         },
         [](const TProgramOptions &o) { return o.LanguageFile == QStringLiteral("German"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new spy per case, so that the reports of earlier cases are not counted.
        QSignalSpy applied(page.get(), &PreferencesPage::appliedAtOnce);
        // The condition must not hold yet; if a default already met it, the checks after the edit
        // would prove nothing.
        EXPECT_FALSE(c.holds(*stored()));
        c.edit(*this);
        // At least one and not exactly one: the proxy case makes many edits, a click and a key for
        // each character, and each of them may report.
        EXPECT_GE(applied.count(), 1);
        for (const QList<QVariant> &a : applied)
            EXPECT_TRUE(a.at(0).value<ApplyOutcome>().ok());
        EXPECT_TRUE(c.holds(*program));
        EXPECT_TRUE(c.holds(*stored())) << "not saved at once";
        EXPECT_FALSE(page->hasPendingChanges());
    }
    // Choosing the first entry stores no language.
    choose(combo("cbLanguages"), 0);
    EXPECT_TRUE(stored()->LanguageFile.isEmpty());
}

// The server field must follow the box in both directions, so it is read before the first click,
// after it and after the second.
TEST_F(ProgramPage, ProxyFieldsFollowTheCheckBox)
{
    auto *server = child<QLineEdit>(page.get(), "edtHTTPProxyServer");
    auto *use = child<QCheckBox>(page.get(), "chbUseHTTPProxy");
    EXPECT_FALSE(server->isEnabled());
    use->click();
    EXPECT_TRUE(server->isEnabled());
    use->click();
    EXPECT_FALSE(server->isEnabled());
}

// Each text that is a port is stored as it is typed; any other text is marked invalid with the
// range, and leaving the field shows the port that is stored.
TEST_F(ProgramPage, APortFieldTakesOnlyPortsAndShowsTheStoredOneWhenLeft)
{
    child<QCheckBox>(page.get(), "chbUseHTTPProxy")->click();
    auto *port = child<QLineEdit>(page.get(), "edtHTTPProxyPort");
    // The rows run on one field, each starting from the port the last one left. "65536" is typed
    // key by key: 6, 65, 655 and 6553 are ports and are stored, the fifth digit passes 65535, so
    // 6553 stays. "0" stores nothing and keeps the 65535 of the row before. " 8080 " is valid
    // because the spaces around the number are ignored.
    const struct {
        const char *typed;
        int stored;  // after typing, the last valid edit
        bool invalid;
    } cases[] = {
        {"1", 1, false},       {"65535", 65535, false}, {"0", 65535, true},  {"65536", 6553, true},
        {"70000", 7000, true}, {"3128a", 3128, true},   {"", 3128, true},    {" 8080 ", 8080, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto("edtHTTPProxyPort", QString::fromLatin1(c.typed));
        // The empty row sends no keys, but typeInto() has left the old text selected, so one
        // Backspace clears it.
        if (!*c.typed)
            QTest::keyClick(port, Qt::Key_Backspace);
        EXPECT_EQ(stored()->WebUpdateOptions->HTTPProxyPort, c.stored);
        EXPECT_EQ(markedInvalid(port), c.invalid);
        EXPECT_EQ(port->toolTip().contains(QLatin1String("1 to 65535")), c.invalid) << port->toolTip().toStdString();
        // The event is sent straight to the field and handled before sendEvent() returns, so the
        // check does not depend on which window of the desktop has the focus.
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(port, &left);
        // Leaving the field replaces its text with the stored port: "65536" becomes 6553, "3128a"
        // becomes 3128, and " 8080 " loses its spaces. With a valid text back, the mark must go
        // too.
        EXPECT_EQ(port->text(), QString::number(c.stored));
        EXPECT_FALSE(markedInvalid(port));
    }
}

TEST_F(ProgramPage, ALanguageWhoseFileIsGoneShowsTheDefaultEntryAndKeepsItsName)
{
    // Set on the live options only; load() then fills the widgets from them and finds no language
    // file of this name.
    program->LanguageFile = QStringLiteral("Klingon");
    page->load();
    EXPECT_EQ(combo("cbLanguages")->currentIndex(), 0);
    EXPECT_EQ(combo("cbLanguages")->currentText(), strings::GetLocalizedString(21002));
    EXPECT_EQ(program->LanguageFile, QStringLiteral("Klingon"));
    // The rebuilt list again has no entry for the name, so its first one is shown. Were that taken
    // for a choice, the stored name would be emptied and the language lost even if its file came
    // back.
    child<QPushButton>(page.get(), "btnUpdateLanguagesList")->click();
    EXPECT_EQ(program->LanguageFile, QStringLiteral("Klingon")) << "rebuilding the list is no choice";
}

TEST_F(ProgramPage, TheHotkeyListStartsWithThePreferencesActionAndOnlyAChangeIsSaved)
{
    QComboBox *actionsBox = combo("cbHotkeyActions");
    EXPECT_EQ(actionsBox->count(), 9);
    EXPECT_EQ(actionsBox->itemText(0), strings::GetLocalizedString(21017));
    // An entry is the action's number less one: entry 0 belongs to action 1 and entry 8, the last
    // of nine, to action 9. Entry 0 is edited twice, first without a change and then with one, so
    // both outcomes are seen on the same hotkey.
    struct { int entry; bool change; } const edits[] = {{0, false}, {0, true}, {8, true}};
    for (const auto &e : edits) {
        QList<TSysHotkeyOptions *> edited;
        // Takes the place of the hotkey dialog. It notes which item it was given, and its return
        // value tells the page whether there is a change to save.
        program->hotkeyEditor = [&](TSysHotkeyOptions &item) {
            edited << &item;
            if (e.change) {
                item.HotkeyEnabled = true;
                item.Modifiers = platform::MOD_CONTROL | platform::MOD_ALT;
                item.VirtualKeyCode = 0x4B;  // K
            }
            return e.change;
        };
        QSignalSpy applied(page.get(), &PreferencesPage::appliedAtOnce);
        choose(actionsBox, e.entry);
        child<QPushButton>(page.get(), "btnEditHotkey")->click();
        ASSERT_EQ(edited.size(), 1);
        // Addresses are compared: the editor must be given the program's own item, as changes made
        // to a copy would not reach the options.
        EXPECT_EQ(edited[0], program->SysHotkeys()->Hotkey(TProgramAction(e.entry + 1)));
        EXPECT_EQ(applied.count(), e.change ? 1 : 0);
        EXPECT_EQ(stored()->SysHotkeys()->Hotkey(TProgramAction(e.entry + 1))->HotkeyEnabled, e.change);
    }
}

TEST_F(ProgramPage, TheHotkeyDialogDisablesAHotkey)
{
    program->hotkeyEditor = nullptr;  // the page installs the dialog
    TSysHotkeyOptions &hotkey = *program->SysHotkeys()->Hotkey(actions::paShowCalendar);
    hotkey.HotkeyEnabled = true;
    hotkey.Modifiers = platform::MOD_CONTROL | platform::MOD_ALT;
    hotkey.VirtualKeyCode = 0x4B;
    choose(combo("cbHotkeyActions"), actions::paShowCalendar - 1);
    // The click does not return while the dialog is open, so the steps inside the dialog are
    // passed along as a second function.
    withModalDialog([&] { child<QPushButton>(page.get(), "btnEditHotkey")->click(); }, [](QDialog &d) {
        auto *enabled = child<QCheckBox>(&d, "chbHotkeyEnabled");
        // A check box that starts partially checked needs two clicks, over checked to unchecked,
        // while a checked one needs a single click. The loop covers both.
        while (enabled->checkState() != Qt::Unchecked)
            enabled->click();
        child<QPushButton>(&d, "btnOk")->click();
    });
    EXPECT_FALSE(stored()->SysHotkeys()->Hotkey(actions::paShowCalendar)->HotkeyEnabled);
}

TEST_F(ProgramPage, LoadOnStartupWritesAndRemovesTheAutostartEntry)
{
    QAction *item = child<QAction>(page.get(), "miLoadOnStartup");
    const QString entry = platform::autorunEntryFile(TProgramOptions::kAutorunName);
    // Stops the test before the item is triggered if the entry would lie outside the temporary
    // folders; otherwise the test would write to and delete from the real autostart folder of
    // whoever runs it.
    ASSERT_TRUE(entry.startsWith(dirs.path())) << entry.toStdString();
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    ASSERT_TRUE(QFile::exists(entry));
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The quote before the space closes the quoted program path, so /startup has to stand outside
    // it as an argument of its own.
    EXPECT_TRUE(text.contains(QStringLiteral("/quorvel\" /startup"))) << text.toStdString();
    EXPECT_TRUE(item->isChecked());
    page->load();
    EXPECT_TRUE(item->isChecked()) << "the item shows the entry that is there";
    item->trigger();
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(item->isChecked());
}

TEST_F(ProgramPage, WindowItemsEditTheWindowOptionsAndTellTheWindow)
{
    QSignalSpy told(page.get(), &PreferencesPage::windowOptionsChanged);
    // A real value, so that the reset checked below can be told from a placement that was never
    // set.
    window->LastX = 10;
    child<QAction>(page.get(), "miSaveThisWindowState")->trigger();
    EXPECT_TRUE(window->RememberWindowState());
    child<QAction>(page.get(), "miSaveThisWindowState")->trigger();
    EXPECT_FALSE(window->RememberWindowState());
    EXPECT_EQ(window->LastX, TPreferencesWindowOptions::kNoPlacement) << "switching it off forgets the placement";
    child<QAction>(page.get(), "miShowImagesInSideMenu")->trigger();
    EXPECT_FALSE(window->ShowImagesInSideMenu);
    // One signal for each of the three triggers, the one that switched the placement off included.
    EXPECT_EQ(told.count(), 3);
}

// Outside Wayland nothing is said; in a Wayland session whose compositor offers no layer
// shell (here: none answers) the page says what shows the clock, GNOME's extension on GNOME,
// and that the compositor's shortcuts do the hotkeys' job.
TEST_F(ProgramPage, OnWaylandThePageSaysWhatShowsTheClockAndBindsTheKeys)
{
    struct Case {
        const char *what, *wayland, *desktop;
        int clockNote;  // 0: none
        bool hotkeyNote;
    };
    // XDG_CURRENT_DESKTOP can list several names separated by colons. "ubuntu:GNOME" therefore has
    // to be recognised by one of its parts; comparing the whole text with GNOME would give the
    // note meant for other desktops.
    const Case cases[] = {
        {"X11", nullptr, "XFCE", 0, false},
        {"Wayland, GNOME", "quorvel-test-no-compositor", "ubuntu:GNOME", 21092, true},
        {"Wayland, other", "quorvel-test-no-compositor", "sway", 21093, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Optional because the first case needs the variable to be absent, not empty. Where it is
        // set, the object lives until the end of the round and so covers the page built below.
        std::optional<ScopedEnv> wayland;
        if (c.wayland)
            wayland.emplace("WAYLAND_DISPLAY", c.wayland);
        else
            qunsetenv("WAYLAND_DISPLAY");
        ScopedEnv desktop("XDG_CURRENT_DESKTOP", c.desktop);
        // Each case builds a page of its own after the environment is set, since the fixture's
        // page was made under another one.
        TFrame_ProgramOptions shown(context());
        const auto *clockNote = child<QLabel>(&shown, "lblFloatingClockNote");
        const auto *hotkeyNote = child<QLabel>(&shown, "lblHotkeysOnWayland");
        // isHidden() tells whether the label itself was hidden. This page is never shown, so
        // isVisible() would be false for every label and tell nothing.
        EXPECT_EQ(clockNote->isHidden(), c.clockNote == 0);
        if (c.clockNote)
            EXPECT_EQ(clockNote->text(), strings::GetLocalizedString(c.clockNote));
        EXPECT_EQ(hotkeyNote->isHidden(), !c.hotkeyNote);
        if (c.hotkeyNote)
            EXPECT_TRUE(hotkeyNote->text().contains(QStringLiteral("quorvelctl action"))) << hotkeyNote->text().toStdString();
    }
}

} // namespace
} // namespace quorvel::test
