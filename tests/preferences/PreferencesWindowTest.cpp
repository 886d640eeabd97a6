// The preferences window with its real pages: auto-apply, Ok, Cancel and Apply, the apply
// notifications in page order, the stored placement, and the one window of the host.
#include "options/ProgramOptions.h"
#include "options/SettingsKeys.h"
#include "options/TextElementOptions.h"
#include "options/TrayClockOptions.h"
#include "preferences/PreferencesHost.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/TextElementPage.h"
#include "settings/SettingsRoot.h"
#include "strings/ActiveParts.h"
#include "strings/Localization.h"
#include "tests/preferences/PreferencesFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace quorvel::test {
namespace {

using options::TTextElementOptions;
using options::TTextElementSchema;
using options::TTrayClockLayoutOptions;
using options::TTrayClockLayoutSchema;
using preferences::PageId;
using preferences::TForm_Preferences;
using strings::DefaultLocalizedString;
using strings::GetLocalizedString;

// The tests work the window through its widgets, found by component name, and then compare three
// things: what lies in the user store, which pages were reported as saved, and what the window
// shows. Stored values are read by loading a new object from the store each time, so an edit held
// only in the live settings cannot pass for a saved one. A test begins with open(), which fixes
// auto-apply before the window is built. The window frees itself after closing; the tests see this
// by their QPointer becoming null, and only then open the next one.
template <class Schema> std::unique_ptr<Schema> storedSchema(const char *name)
{
    auto schema = options::TZintOptions::CreateAt<Schema>(options::HKEY_CURRENT_USER,
                                                          options::SettingsKey(QLatin1String(name)));
    EXPECT_TRUE(schema->Load().ok());
    return schema;
}

// Reads the default item's format of a text element schema: the tooltip, copy-to-clipboard and
// desktop clock share this type. The name is the key below the settings root, with a backslash
// between levels. The text is returned by value because the loaded schema lives only until the end
// of the statement.
QString storedText(const char *name)
{
    return storedSchema<TTextElementSchema>(name)->CurrentAs<TTextElementOptions>()->DefaultTextItem->FormatString;
}

// The tray clock has a schema type of its own, whose format belongs to a clock and not to a text
// item, so storedText() cannot read it.
QString storedClock()
{
    return storedSchema<TTrayClockLayoutSchema>("TrayClock\\LayoutSchema")
        ->CurrentAs<TTrayClockLayoutOptions>()
        ->DefaultClock->FormatString;
}

class PreferencesWindowTest : public PreferencesTest {
protected:
    // Sets and saves auto-apply, then builds and shows the window. The function returns void
    // because ASSERT_TRUE needs that. An earlier window has to be gone by now, since the member is
    // simply assigned.
    void open(bool autoApply)
    {
        // Stored too, not only held: the stored value is then the window's doing only when
        // it differs from this one, whatever the default is.
        settings::Program().AdditionalProgramOptions->AutoApplyChanges = autoApply;
        ASSERT_TRUE(settings::Program().AdditionalProgramOptions->Save().ok());
        window = new TForm_Preferences(context(), &notifications, &dialogs);
        window->show();
    }
    void TearDown() override
    {
        delete window.data();
        PreferencesTest::TearDown();
    }
    // Types a format into a page's format field, as a user does.
    void typeFormat(PageId page, const QString &format)
    {
        window->selectPage(page);
        QLineEdit *edit = child<QLineEdit>(window->page(page), "edtFormatString");
        // Select and Delete empty the field in one step, and then each character is a key of its
        // own. The page thus sees every state on the way: "HH" passes through the empty text and
        // "H" before it is complete.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, format);
    }
    QPushButton *button(const char *name) { return child<QPushButton>(window, name); }

    QPointer<TForm_Preferences> window;
};

TEST_F(PreferencesWindowTest, AutoApplySavesEachEditAndTellsTheProgram)
{
    open(true);
    EXPECT_TRUE(child<QCheckBox>(window, "chbAutoApply")->isChecked());
    // isVisibleTo() asks whether the button would show when the window does, so the answer does
    // not depend on the window being on screen already.
    EXPECT_FALSE(button("btnApply")->isVisibleTo(window));
    EXPECT_FALSE(button("btnCancel")->isVisibleTo(window));
    EXPECT_TRUE(button("btnOk")->isVisibleTo(window));

    // One keystroke is saved as an edit, not as the preset the schema came from.
    window->selectPage(PageId::Tooltip);
    // End puts the cursor behind the text that is there, so the next key extends the present
    // format and does not replace it.
    QTest::keyClick(child<QLineEdit>(window->page(PageId::Tooltip), "edtFormatString"), Qt::Key_End);
    QTest::keyClick(child<QLineEdit>(window->page(PageId::Tooltip), "edtFormatString"), Qt::Key_X);
    // The schema has just been loaded from the store, so Unsaved() is here a mark stored along
    // with it: the edit has been written, and the schema is known to differ from its preset.
    EXPECT_TRUE(storedSchema<TTextElementSchema>("TrayClock\\TooltipSchema")->Unsaved());
    // The keystroke above was reported too; without clearing, the exact list compared below would
    // hold more than the two entries of "HH".
    notifications.saved.clear();

    typeFormat(PageId::Tooltip, "HH");
    EXPECT_EQ(storedText("TrayClock\\TooltipSchema"), "HH");
    // Each key; the cleared field on the way is no format, so it is not saved.
    EXPECT_EQ(notifications.saved, QList<PageId>({PageId::Tooltip, PageId::Tooltip}));
    typeFormat(PageId::TrayClock, "m");
    EXPECT_EQ(storedClock(), "m");
    EXPECT_EQ(notifications.saved.last(), PageId::TrayClock);
    EXPECT_FALSE(window->hasPendingChanges());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(PreferencesWindowTest, WithoutAutoApplyCancelDiscardsTheEditsOfEveryPage)
{
    // The values are taken from the store before any edit, so the test does not depend on what the
    // defaults are.
    const QString clockBefore = storedClock();
    const QString tooltipBefore = storedText("TrayClock\\TooltipSchema");
    open(false);
    EXPECT_TRUE(button("btnApply")->isVisibleTo(window));
    EXPECT_FALSE(button("btnApply")->isEnabled());
    typeFormat(PageId::TrayClock, "'tray'");
    typeFormat(PageId::Tooltip, "'tip'");
    typeFormat(PageId::CopyToClipboard, "'copy'");
    typeFormat(PageId::DeskClock, "'desk'");
    EXPECT_TRUE(button("btnApply")->isEnabled());
    // The typed formats have only made their pages pending: Apply is enabled, but no page has been
    // saved or reported.
    EXPECT_TRUE(notifications.saved.isEmpty());

    button("btnCancel")->click();
    // The wait runs the event loop, which a deferred deletion needs. Looking at the pointer
    // straight after the click could find the window still there.
    QTRY_VERIFY(window.isNull());  // closed and freed
    EXPECT_TRUE(notifications.saved.isEmpty());
    EXPECT_EQ(storedClock(), clockBefore);
    EXPECT_EQ(storedText("TrayClock\\TooltipSchema"), tooltipBefore);
    // Cancel has to restore the live settings as well as leave the store alone. Otherwise the
    // running program would go on with the discarded format, and a later save would write it.
    EXPECT_EQ(settings::DeskClockSchema().CurrentAs<TTextElementOptions>()->DefaultTextItem->FormatString,
              storedText("DeskClockSchema"));
    EXPECT_NE(storedText("CopyToClipboardSchema"), "'copy'");
    EXPECT_NE(settings::TooltipSchema().CurrentAs<TTextElementOptions>()->DefaultTextItem->FormatString, "'tip'");
}

TEST_F(PreferencesWindowTest, ApplySavesThePendingPagesInOrderAndOkCloses)
{
    open(false);
    // The pages are edited in the order desktop clock, tray clock, copy-to-clipboard, but reported
    // as tray clock, copy-to-clipboard, desktop clock. The order of saving thus follows the pages
    // and not the edits, and the untouched tooltip page is not reported at all.
    typeFormat(PageId::DeskClock, "'desk'");
    typeFormat(PageId::TrayClock, "'tray'");
    typeFormat(PageId::CopyToClipboard, "'copy'");
    button("btnApply")->click();
    EXPECT_EQ(notifications.saved, QList<PageId>({PageId::TrayClock, PageId::CopyToClipboard, PageId::DeskClock}));
    EXPECT_EQ(storedClock(), "'tray'");
    EXPECT_EQ(storedText("CopyToClipboardSchema"), "'copy'");
    EXPECT_EQ(storedText("DeskClockSchema"), "'desk'");
    EXPECT_FALSE(button("btnApply")->isEnabled());

    // A new edit after Apply shows that Ok saves what is pending before it closes the window.
    typeFormat(PageId::Tooltip, "'tip'");
    button("btnOk")->click();
    QTRY_VERIFY(window.isNull());
    EXPECT_EQ(storedText("TrayClock\\TooltipSchema"), "'tip'");
    EXPECT_EQ(notifications.saved.last(), PageId::Tooltip);
}

TEST_F(PreferencesWindowTest, TurningAutoApplyOnStoresItAndAppliesWhatIsPending)
{
    open(false);
    typeFormat(PageId::Tooltip, "'tip'");
    // open(false) has stored the opposite value, so the true found in the store below can only
    // come from this click.
    child<QCheckBox>(window, "chbAutoApply")->click();
    EXPECT_TRUE(settings::Program().AdditionalProgramOptions->AutoApplyChanges);
    auto stored = options::TZintOptions::CreateAt<options::TProgramOptions>(
        options::HKEY_CURRENT_USER, options::SettingsKey(QStringLiteral("Program")));
    ASSERT_TRUE(stored->Load().ok());
    EXPECT_TRUE(stored->AdditionalProgramOptions->AutoApplyChanges);
    // The edit was typed while auto-apply was off and no button was pressed: switching it on is
    // what saved it.
    EXPECT_EQ(storedText("TrayClock\\TooltipSchema"), "'tip'");
    EXPECT_FALSE(button("btnApply")->isVisibleTo(window));
}

// Each open shows the images built at the first (the side menu's, the schema bars'): fresh
// ones would pile up in Qt's pixmap cache, open after open.
TEST_F(PreferencesWindowTest, TheSideMenuAndSchemaBarImagesAreBuiltOnce)
{
    // Collects the cache keys in a fixed order, the side menu first and then the schema bars, so
    // two opens can be compared as lists. Icons that share their data have the same key, while one
    // built anew gets another.
    const auto imageKeys = [this] {
        QList<qint64> keys;
        for (int i = 1; i <= preferences::kPageCount; ++i) {
            const QIcon icon = child<QToolButton>(window, QStringLiteral("TBXButton%1").arg(i).toLatin1().constData())->icon();
            // A null icon has the key 0 at every open, so without this check missing images would
            // count as reused ones.
            EXPECT_FALSE(icon.isNull()) << i;
            keys << icon.cacheKey();
        }
        // The same component name occurs on more than one page, so all buttons that bear it are
        // collected and not just the first.
        for (const QToolButton *b : window->findChildren<QToolButton *>(QStringLiteral("btnSaveSchemaElement")))
            keys << b->icon().cacheKey();
        return keys;
    };
    open(true);
    const QList<qint64> first = imageKeys();
    // The first window is gone before the second is built, so equal keys mean that the images
    // outlive the window that first showed them.
    delete window.data();
    open(true);
    EXPECT_EQ(imageKeys(), first);
}

TEST_F(PreferencesWindowTest, SideMenuSelectsThePageAndTheHeaderShowsItsCaption)
{
    open(true);
    EXPECT_EQ(window->currentPage(), PageId::TrayClock);
    EXPECT_EQ(child<QLabel>(window, "lblHeader")->text(), "Tray Clock");
    // The first page comes last because the window opens on it: clicked first, its button would
    // have nothing to change.
    const struct {
        const char *button;
        PageId page;
        const char *caption;
    } cases[] = {{"TBXButton2", PageId::Tooltip, "Tooltip"},
                 {"TBXButton3", PageId::CopyToClipboard, "Copy-to-clipboard"},
                 {"TBXButton5", PageId::DeskClock, "Desktop Clock"},
                 {"TBXButton1", PageId::TrayClock, "Tray Clock"}};
    for (const auto &c : cases) {
        child<QToolButton>(window, c.button)->click();
        EXPECT_EQ(window->currentPage(), c.page) << c.button;
        EXPECT_TRUE(window->page(c.page)->isVisible()) << c.button;
        EXPECT_EQ(child<QLabel>(window, "lblHeader")->text(), c.caption);
    }
}

TEST_F(PreferencesWindowTest, ReopeningRestoresSizePlaceAndPageWhenRemembered)
{
    open(true);
    window->windowOptions().SetRememberWindowState(true);
    // A place inside the 800 x 600 offscreen screen with room for a frame: one that is not
    // is brought inside (PreferencesScaleTest).
    window->resize(720, 500);
    // The window is larger than its minimum of 696 x 480 and ends at 20 + 720 = 740 and 30 + 500 =
    // 530, which leaves 60 and 70 pixels of the screen for the frame.
    window->move(20, 30);
    window->selectPage(PageId::DeskClock);
    // Read back from the window rather than written as numbers, so the reopened window is compared
    // with the place this one really had.
    const QRect placed(window->pos(), window->size());
    window->close();
    QTRY_VERIFY(window.isNull());

    open(true);
    EXPECT_EQ(window->size(), placed.size());
    EXPECT_EQ(window->pos(), placed.topLeft());
    EXPECT_EQ(window->currentPage(), PageId::DeskClock);
    // As the program options page does it: the window options saved at once.
    window->windowOptions().SetRememberWindowState(false);
    ASSERT_TRUE(window->windowOptions().Save().ok());
    window->close();
    QTRY_VERIFY(window.isNull());

    // Forgotten: the minimum size and the first page.
    open(true);
    EXPECT_EQ(window->size(), QSize(696, 480));
    EXPECT_EQ(window->currentPage(), PageId::TrayClock);
}

TEST_F(PreferencesWindowTest, WithTheSecondLanguageEveryPageShowsItsTexts)
{
    // Loaded before the window is built, so that the pages are made with the second language
    // already in force.
    ASSERT_TRUE(strings::LoadLanguageFile(QDir(binDir()).filePath("German.lng")));
    open(true);
    EXPECT_EQ(window->windowTitle(), "Einstellungen");
    EXPECT_EQ(child<QToolButton>(window, "TBXButton1")->text(), "Taskleistenuhr");
    EXPECT_EQ(child<QCheckBox>(window, "chbAutoApply")->text(), QString::fromUtf8("Automatisch übernehmen"));
    QWidget *layout = window->page(PageId::TrayClock);
    EXPECT_EQ(child<QCheckBox>(layout, "chbCustomizeLayout")->text(), "Layout anpassen");
    EXPECT_EQ(child<QComboBox>(layout, "cbBackgroundStyles")->itemText(1), "Einfarbig");
    EXPECT_EQ(child<QToolButton>(layout, "btnAddClock")->toolTip(), QString::fromUtf8("Uhr hinzufügen"));
    // These three pages share the text element widgets and are checked alike; the tray clock page
    // has widgets of its own and was checked above.
    for (PageId id : {PageId::Tooltip, PageId::CopyToClipboard, PageId::DeskClock}) {
        QWidget *page = window->page(id);
        EXPECT_EQ(child<QComboBox>(page, "cbItems")->itemText(0), GetLocalizedString(13002));
        // If the text were the same in both languages, the line before would also pass on a page
        // that was never translated.
        EXPECT_NE(GetLocalizedString(13002), DefaultLocalizedString(13002));
        // The menus' labels change; what they insert does not.
        EXPECT_EQ(page->findChild<QAction *>("miMinuteTwo")->text(), "Minuten (00-59)\tmm");
        EXPECT_EQ(page->findChild<QMenu *>("miTimeElements")->title(), "Zeitelemente");
    }
}

TEST_F(PreferencesWindowTest, TheHostKeepsOneWindowAndItsActivePart)
{
    preferences::PreferencesHost host(context(), &notifications);
    EXPECT_FALSE(strings::ActiveParts().contains(strings::apPreferences));
    host.ShowPreferences();
    // The host owns this window and the fixture's own pointer stays null. A QPointer is used so
    // that the end of the window can be seen below.
    QPointer<TForm_Preferences> first = host.window();
    ASSERT_TRUE(first);
    host.ShowPreferences();
    EXPECT_EQ(host.window(), first.data());
    EXPECT_TRUE(strings::ActiveParts().contains(strings::apPreferences));

    // New taskbar defaults reach the layout page.
    settings::TrayClockDefaults().DefaultFont->FontSize = 17;
    // Changing the defaults object alone does not reach the open page; the host has to be told to
    // pass them on.
    host.RefreshLayoutDefaults();
    EXPECT_EQ(child<QComboBox>(first->page(PageId::TrayClock), "cbFontSize")->currentText(), "17");

    host.ClosePreferences();
    // No waiting here: the window must be gone when ClosePreferences() returns, unlike after a
    // click on Ok or Cancel, which needs the event loop.
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(strings::ActiveParts().contains(strings::apPreferences));
}

} // namespace
} // namespace quorvel::test
