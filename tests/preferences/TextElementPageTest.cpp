// The text element page driven through its widgets: the element menus and their separator
// rule, the item list, the schema manager, and apply and revert against the stored schema.
#include "core/TimeZones.h"
#include "options/SettingsKeys.h"
#include "options/TextElementOptions.h"
#include "preferences/FormatElementMenu.h"
#include "preferences/FormatStringEditor.h"
#include "preferences/PreviewBox.h"
#include "preferences/TextElementPage.h"
#include "settings/SettingsRoot.h"
#include "preferences/PageWidgets.h"
#include "tests/preferences/PreferencesFixture.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace quorvel::test {
namespace {

using options::TTextElementOptions;
using options::TTextElementSchema;
using preferences::PageId;
using preferences::TFrame_TextElement;
using Answer = preferences::UserDialogs::Answer;

// Builds the tooltip's page over TooltipSchema(), the schema that apply() changes and whose saved
// form stored() reads back. Tests edit through the widgets and look at the page's own copy through
// item() and element().
class TextElementPageTest : public PreferencesTest {
protected:
    void SetUp() override
    {
        PreferencesTest::SetUp();
        page = std::make_unique<TFrame_TextElement>(PageId::Tooltip, context(), &settings::TooltipSchema());
        page->load();
    }
    void TearDown() override
    {
        // The page goes first, while what the base fixture set up for it still stands.
        page.reset();
        PreferencesTest::TearDown();
    }

    void click(const char *name) { child<QToolButton>(page.get(), name)->click(); }
    QComboBox *items() { return child<QComboBox>(page.get(), "cbItems"); }
    QComboBox *schemas() { return child<QComboBox>(page.get(), "cbSchemas"); }
    // Pressing Delete on the whole text leaves the field empty for a moment, which the page
    // refuses, so the former format stays in force until the first new character. With an empty
    // argument the field simply stays empty.
    void typeFormat(const QString &format)
    {
        QLineEdit *edit = child<QLineEdit>(page.get(), "edtFormatString");
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, format);
    }
    QString format() const { return page->item()->FormatString; }
    // Multiple-items mode with items whose formats are the given texts, entry 0 first.
    void makeItems(const QStringList &formats)
    {
        // The button toggles, so this must be called once and from single mode; a second call
        // would switch back. An added entry becomes the chosen one, so {"A", "B"} types A into the
        // default item, adds an entry and types B into that.
        click("btnMultipleItemsMode");
        for (int i = 0; i < formats.size(); ++i) {
            if (i > 0)
                click("btnAddItem");
            typeFormat(formats[i]);
        }
    }
    QStringList itemFormats() const
    {
        // The default item is held apart from TextItems, so entry 0 is the default and entry i is
        // Item(i - 1), the same numbering as in the item combo box.
        const TTextElementOptions &e = *page->element();
        QStringList list{e.DefaultTextItem->FormatString};
        for (int i = 0; i < e.TextItems->Count(); ++i)
            list << e.TextItems->Item(i)->FormatString;
        return list;
    }
    std::unique_ptr<TTextElementSchema> stored() const
    {
        auto schema = options::TZintOptions::CreateAt<TTextElementSchema>(
            options::HKEY_CURRENT_USER, options::SettingsKey(QStringLiteral("TrayClock\\TooltipSchema")));
        EXPECT_TRUE(schema->Load().ok());
        return schema;
    }

    std::unique_ptr<TFrame_TextElement> page;
};

TEST(FormatElementSeparator, GoesBetweenTwoElementCharactersOnly)
{
    // The "~" goes in only where the last character present and the first one inserted both count
    // as element characters. "hh" and "mm" would run together, so they become "hh~mm"; after
    // "HH'h'" the closing quote already parts them. The rows with "yy|" and "x_" show that the
    // bar, the "@", the underscore and digits count too.
    const struct {
        const char *format, *inserted, *expected;
    } cases[] = {
        {"hh", "mm", "hh~mm"},         {"hh", ":", "hh:"},          {"", "mm", "mm"},
        {"hh:", "mm", "hh:mm"},        {"%time", "%cpu", "%time~%cpu"}, {"yy|", "@", "yy|~@"},
        {"x_", "9", "x_~9"},           {"HH'h'", "mm", "HH'h'mm"},  {"dd", " ", "dd "},
        {"dd", "~", "dd~"},            {"dd", "'...'", "dd'...'"},  {"ddd,", "d", "ddd,d"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(preferences::appendFormatElement(c.format, c.inserted), c.expected)
            << c.format << " + " << c.inserted;
}

// An empty format is not taken: the field says so, and leaving it shows the format in force.
TEST_F(TextElementPageTest, AnEmptyFormatIsRefusedAndTheLastOneShown)
{
    typeFormat(QStringLiteral("HH:mm"));
    ASSERT_EQ(format(), QStringLiteral("HH:mm"));
    QLineEdit *edit = child<QLineEdit>(page.get(), "edtFormatString");
    typeFormat(QString());
    EXPECT_EQ(format(), QStringLiteral("HH:mm"));
    EXPECT_TRUE(preferences::markedInvalid(edit));
    EXPECT_TRUE(edit->toolTip().contains(QLatin1String("cannot be empty"))) << edit->toolTip().toStdString();
    // The page is not shown in this test, so leaving the field is played by sending it the event.
    // The refused text stays marked until then.
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &left);
    EXPECT_EQ(edit->text(), QStringLiteral("HH:mm"));
    EXPECT_FALSE(preferences::markedInvalid(edit));
}

TEST_F(TextElementPageTest, ElementMenusAppendTheirTextWithTheSeparatorRule)
{
    // Only the two characters that meet decide: "d " ends in a blank, so the month follows without
    // "~", while "yyyy" and the sample "HH'h'mm" get one.
    const struct {
        const char *typed, *menuItem, *expected;
    } cases[] = {
        {"hh", "miMinuteTwo", "hh~mm"},
        {"hh:", "miMinuteTwo", "hh:mm"},
        {"", "miLongTime", "%longtime"},
        {"d ", "miMonthShort", "d MMM"},
        {"%time", "miCpu", "%time~%cpu"},
        {"ss", "miBlankSpace", "ss "},
        {"ss", "miLineBreak", "ss~|"},
        {"", "miSample3", "d MMM %sq~yy (ddd)"},
        {"yyyy", "miSample8", "yyyy~HH'h'mm"},
    };
    for (const auto &c : cases) {
        typeFormat(c.typed);
        QAction *action = page->findChild<QAction *>(QLatin1String(c.menuItem));
        ASSERT_NE(action, nullptr) << c.menuItem;
        action->trigger();
        EXPECT_EQ(format(), c.expected) << c.typed << " + " << c.menuItem;
        EXPECT_EQ(page->formatEditor()->text(), c.expected);
    }
    // What the menu shows: the label and, behind a tab, what it inserts.
    EXPECT_EQ(page->findChild<QAction *>("miMinuteTwo")->text(), "Minute (00-59)\tmm");
    EXPECT_EQ(page->findChild<QAction *>("miSample3")->text(), "1 Jan '00 (Sat)");
}

TEST_F(TextElementPageTest, DeletingTheDefaultItemPromotesTheFirstAdditionalOne)
{
    makeItems({"A", "B", "C"});
    EXPECT_EQ(entries(items()), QStringList({"<Default Item>", "Additional Item 1", "Additional Item 2"}));
    // makeItems leaves the last entry chosen, so the default has to be picked here. Its place may
    // not stay empty: B moves up from the additional items to become the default, which leaves B,
    // C.
    choose(items(), 0);
    click("btnDeleteItem");
    EXPECT_EQ(itemFormats(), QStringList({"B", "C"}));
    EXPECT_EQ(items()->currentIndex(), 0);
    EXPECT_EQ(child<QLineEdit>(page.get(), "edtFormatString")->text(), "B");

    // A later entry goes by itself; the one before it is shown.
    choose(items(), 1);
    click("btnDeleteItem");
    EXPECT_EQ(itemFormats(), QStringList({"B"}));
    EXPECT_EQ(items()->count(), 1);
    // The one entry left is the default, and no other could take its place, so deleting must be
    // off.
    EXPECT_FALSE(child<QToolButton>(page.get(), "btnDeleteItem")->isEnabled());
}

TEST_F(TextElementPageTest, MovingTheFirstAdditionalItemUpExchangesItWithTheDefault)
{
    makeItems({"A", "B", "C"});
    choose(items(), 1);
    EXPECT_TRUE(child<QToolButton>(page.get(), "btnMoveItemUp")->isEnabled());
    // This crosses the border between the additional items and the default one: B becomes the
    // default and A the first of TextItems, so A, B, C turns into B, A, C.
    click("btnMoveItemUp");
    EXPECT_EQ(itemFormats(), QStringList({"B", "A", "C"}));
    EXPECT_EQ(items()->currentIndex(), 0);
    EXPECT_FALSE(child<QToolButton>(page.get(), "btnMoveItemUp")->isEnabled());
    choose(items(), 2);
    EXPECT_FALSE(child<QToolButton>(page.get(), "btnMoveItemDown")->isEnabled());
    click("btnCloneItem");
    EXPECT_EQ(itemFormats(), QStringList({"B", "A", "C", "C"}));
    EXPECT_EQ(items()->currentIndex(), 3);
}

TEST_F(TextElementPageTest, SingleModeHidesTheListButtonsAndShowsTheDefaultItem)
{
    makeItems({"A", "B"});
    EXPECT_EQ(page->element()->ElementsMode(), TTextElementOptions::emMultipleElements);
    EXPECT_TRUE(child<QToolButton>(page.get(), "btnAddItem")->isVisibleTo(page.get()));
    // The second click goes back to single mode. B was the chosen entry, yet the default must be
    // shown now, as the disabled box offers no way to choose another.
    click("btnMultipleItemsMode");
    EXPECT_EQ(page->element()->ElementsMode(), TTextElementOptions::emSingleElement);
    EXPECT_FALSE(items()->isEnabled());
    EXPECT_EQ(items()->currentIndex(), 0);
    for (const char *name : {"btnVisible", "btnCloneItem", "btnAddItem", "btnDeleteItem", "btnMoveItemUp",
                             "btnMoveItemDown"})
        EXPECT_FALSE(child<QToolButton>(page.get(), name)->isVisibleTo(page.get())) << name;
}

TEST_F(TextElementPageTest, TimeZoneChoiceWritesTheZoneKey)
{
    QComboBox *zones = child<QComboBox>(page.get(), "cbTimeZones");
    // The box shows display names while the option keeps the zone key, so the entry is looked up
    // by the name made from the key. findText() gives -1 for a miss, and 0 is the entry the reset
    // button returns to, so a real zone must be above 0.
    const int tokyo = zones->findText(core::ZoneDisplayNameOf("Tokyo Standard Time"));
    ASSERT_GT(tokyo, 0);
    choose(zones, tokyo);
    EXPECT_TRUE(page->item()->EnableTimeZone);
    EXPECT_EQ(page->item()->TimeZoneName, "Tokyo Standard Time");
    QToolButton *toDefault = child<QToolButton>(page.get(), "btnSetTimeZoneToDefault");
    EXPECT_TRUE(toDefault->isEnabled());
    toDefault->click();
    EXPECT_FALSE(page->item()->EnableTimeZone);
    EXPECT_EQ(page->item()->TimeZoneName, "");
    EXPECT_EQ(zones->currentIndex(), 0);
    EXPECT_FALSE(toDefault->isEnabled());
}

TEST_F(TextElementPageTest, SchemaSaveOverwriteSelectAndDelete)
{
    QToolButton *save = child<QToolButton>(page.get(), "btnSaveSchemaElement");
    QToolButton *remove = child<QToolButton>(page.get(), "btnDeleteSchemaElement");
    EXPECT_EQ(entries(schemas()), QStringList({"<Default Schema>"}));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(remove->isEnabled());

    // Any item edit: "<Unsaved Schema>" first and chosen.
    typeFormat("HH:mm");
    // While this entry exists, the others stand one place further down, and the indexes given to
    // choose() below depend on it: "Alpha" is 2 while unsaved and 1 once saved.
    EXPECT_EQ(entries(schemas()), QStringList({"<Unsaved Schema>", "<Default Schema>"}));
    EXPECT_EQ(schemas()->currentIndex(), 0);
    EXPECT_TRUE(save->isEnabled());

    // An empty name saves nothing.
    dialogs.texts = {QString()};
    save->click();
    EXPECT_TRUE(page->editSchema()->Unsaved());

    dialogs.texts = {QStringLiteral("work")};
    save->click();
    EXPECT_EQ(dialogs.asked.last(), "Save schema as ...: Type in desired schema name");
    EXPECT_EQ(entries(schemas()), QStringList({"<Default Schema>", "work"}));
    EXPECT_EQ(schemas()->currentText(), "work");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(remove->isEnabled());

    // Names sort without regard to case.
    typeFormat("H");
    dialogs.texts = {QStringLiteral("Alpha")};
    save->click();
    EXPECT_EQ(entries(schemas()), QStringList({"<Default Schema>", "Alpha", "work"}));

    // Overwriting asks; No keeps the stored preset and the unsaved state.
    typeFormat("ss");
    dialogs.texts = {QStringLiteral("work")};
    dialogs.answers = {Answer::No};
    save->click();
    EXPECT_EQ(dialogs.asked.last(), "Such schema already exists. Are you sure to rewrite existing schema data?");
    EXPECT_TRUE(page->editSchema()->Unsaved());
    dialogs.texts = {QStringLiteral("work")};
    dialogs.answers = {Answer::Yes};
    save->click();
    EXPECT_EQ(schemas()->currentText(), "work");

    // Choosing another while unsaved: No keeps the edits, the state and the choice.
    typeFormat("mm");
    dialogs.answers = {Answer::No};
    choose(schemas(), 2);  // "Alpha" behind "<Unsaved Schema>", "<Default Schema>"
    EXPECT_EQ(dialogs.asked.last(), "Current schema is unsaved. Are you sure to discard changes?");
    EXPECT_TRUE(page->editSchema()->Unsaved());
    EXPECT_EQ(schemas()->currentIndex(), 0);
    EXPECT_EQ(format(), "mm");
    dialogs.answers = {Answer::Cancel};
    choose(schemas(), 1);
    EXPECT_EQ(format(), "mm");

    dialogs.answers = {Answer::Yes};
    choose(schemas(), 3);  // "work"
    EXPECT_FALSE(page->editSchema()->Unsaved());
    // "ss" now comes from the stored preset, which shows that the overwrite took effect: the first
    // save under this name held "HH:mm".
    EXPECT_EQ(format(), "ss");
    EXPECT_EQ(schemas()->currentText(), "work");
    choose(schemas(), 1);  // "Alpha": no question while saved
    EXPECT_EQ(format(), "H");

    // Delete asks; No keeps it, Yes deletes and falls back to the default schema.
    dialogs.answers = {Answer::No};
    remove->click();
    EXPECT_EQ(entries(schemas()), QStringList({"<Default Schema>", "Alpha", "work"}));
    dialogs.answers = {Answer::Yes};
    remove->click();
    EXPECT_EQ(dialogs.asked.last(), "Are you sure to delete current schema?");
    EXPECT_EQ(entries(schemas()), QStringList({"<Default Schema>", "work"}));
    EXPECT_EQ(schemas()->currentIndex(), 0);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(format(), options::TZintOptions::Create<TTextElementOptions>()->DefaultTextItem->FormatString);
    EXPECT_TRUE(dialogs.answers.empty());
    EXPECT_TRUE(dialogs.texts.empty());
}

TEST_F(TextElementPageTest, ApplySavesTheStoredSchemaAndRevertDiscards)
{
    // Read before the edit, because typing must change only the page's copy: the shared schema has
    // to go on giving this format until apply().
    const QString before = settings::TooltipSchema().CurrentAs<TTextElementOptions>()->DefaultTextItem->FormatString;
    EXPECT_FALSE(page->hasPendingChanges());
    EXPECT_FALSE(page->apply().applied);

    typeFormat("HH:mm:ss");
    EXPECT_TRUE(page->hasPendingChanges());
    EXPECT_EQ(settings::TooltipSchema().CurrentAs<TTextElementOptions>()->DefaultTextItem->FormatString, before);
    const preferences::ApplyOutcome outcome = page->apply();
    EXPECT_TRUE(outcome.applied);
    EXPECT_TRUE(outcome.saved.ok()) << outcome.saved.message.toStdString();
    EXPECT_FALSE(page->hasPendingChanges());
    EXPECT_EQ(settings::TooltipSchema().CurrentAs<TTextElementOptions>()->DefaultTextItem->FormatString, "HH:mm:ss");
    const auto saved = stored();
    // The format was applied without being saved under a name, so the unsaved state is stored
    // along with it.
    EXPECT_TRUE(saved->Unsaved());
    EXPECT_EQ(saved->CurrentAs<TTextElementOptions>()->DefaultTextItem->FormatString, "HH:mm:ss");

    // revert() goes back to what was applied last, "HH:mm:ss", not to the format from the start of
    // the test.
    typeFormat("ss");
    page->revert();
    EXPECT_FALSE(page->hasPendingChanges());
    EXPECT_EQ(format(), "HH:mm:ss");
    EXPECT_EQ(child<QLineEdit>(page.get(), "edtFormatString")->text(), "HH:mm:ss");
}

TEST_F(TextElementPageTest, PreviewDrawsTheElementTextOnlyWhileEnabled)
{
    page->resize(600, 400);
    typeFormat("'WWWWWWWW'");
    // Counts the pixels that differ from the top left one, which is taken as the background, so
    // the count means something only if no text reaches that corner.
    const auto inkOf = [this] {
        const QImage image = page->previewBox()->renderImage();
        const QRgb face = image.pixel(0, 0);
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixel(x, y) != face;
        return ink;
    };
    EXPECT_EQ(inkOf(), 0);
    page->setPreviewEnabled(true);
    EXPECT_GT(inkOf(), 50);
    int painted = 0;
    // This painter draws nothing, so zero ink shows that it replaces the page's own drawing. It
    // adds one only when handed the edited format, so 1 stands for one such call for the one
    // image.
    page->setPreviewPainter([&painted](QImage &, const TTextElementOptions &e) {
        painted += e.DefaultTextItem->FormatString == "'WWWWWWWW'";
    });
    EXPECT_EQ(inkOf(), 0);
    EXPECT_EQ(painted, 1);
}

} // namespace
} // namespace quorvel::test
