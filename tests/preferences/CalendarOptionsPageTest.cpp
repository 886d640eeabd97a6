// The Calendar page through its widgets: each edit stays in the page until applied and is
// then saved; the schema manager's rules; which elements may be hidden; the preview follows
// every edit.
#include "calendar/CalendarColors.h"
#include "options/CalendarOptions.h"
#include "platform/desktop/SystemAppearance.h"
#include "preferences/ColorButton.h"
#include "preferences/Frame_CalendarOptions.h"
#include "preferences/PreviewBox.h"
#include "strings/Localization.h"
#include "tests/preferences/PreferencesFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace quorvel::test {
namespace {

using namespace quorvel::options;
using namespace quorvel::preferences;
using Answer = UserDialogs::Answer;

// Works the calendar page through its named child widgets and compares three copies of the
// options: the program's live schema, the copy the page edits, and the one read back from the
// registry. An edit has to show in the page's copy at once, while the live schema stays as it was
// until apply(). The page takes its values from the live schema in load(), so a test that changes
// that schema calls load() again. Colours, names and answers wait in queues in dialogs, filled
// before the widget that asks for them is used.
class CalendarPage : public PreferencesTest {
public:
    void SetUp() override
    {
        // The base set-up runs first, as context() and dialogs come from the base fixture.
        PreferencesTest::SetUp();
        live = context().calendar;
        page = std::make_unique<TFrame_CalendarOptions>(context());
        page->load();
        schemas = child<QComboBox>(page.get(), "cbSchemas");
    }

    std::unique_ptr<TCalendarSchema> stored() const
    {
        // A new object is loaded from the registry on each call, so the result shows what was
        // saved and not what the live schema holds in memory.
        auto s = TZintOptions::CreateAt<TCalendarSchema>(HKEY_CURRENT_USER, kCalendarSchemaKey);
        EXPECT_TRUE(s->Load().ok());
        return s;
    }
    // The reference points into the schema passed in, so that schema has to outlive it. In
    // current(*stored()) the temporary lasts only to the end of the full expression; checks spread
    // over several statements keep stored() in a variable first.
    static const TCalendarOptions &current(const TCalendarSchema &s) { return *s.CurrentAs<TCalendarOptions>(); }
    const TCalendarOptions &editing() const
    {
        return *static_cast<TCalendarSchema *>(page->editSchema())->CurrentAs<TCalendarOptions>();
    }
    QAction *item(const char *name) const { return child<QAction>(page.get(), name); }
    QToolButton *button(const char *name) const { return child<QToolButton>(page.get(), name); }
    void chooseElement(int element) { choose(child<QComboBox>(page.get(), "cbCalendarElements"), element); }
    void pickColor(const QColor &c)
    {
        // The colour is queued before the trigger, because the action asks for it while it runs.
        // It goes to the element chosen in cbCalendarElements, so call chooseElement() first when
        // the element matters.
        dialogs.colors.push_back(c);
        child<QAction>(page.get(), "miMoreColors")->trigger();
    }

    // Borrowed from the context and not deleted here; the page is owned by the fixture, and the
    // schemas box belongs to the page.
    TCalendarSchema *live = nullptr;
    std::unique_ptr<TFrame_CalendarOptions> page;
    QComboBox *schemas = nullptr;
};

TEST_F(CalendarPage, EachEditIsSavedOnApply)
{
    // The condition in holds is tried on three copies: true for the page's after the edit, false
    // for the live schema before Apply, true for the stored one afterwards. A new case therefore
    // needs an edit that moves away from the defaults, or the second check fails.
    struct Case {
        const char *name;
        std::function<void(CalendarPage &)> edit;
        std::function<bool(const TCalendarOptions &)> holds;
    };
    const Case cases[] = {
        {"months in row", [](CalendarPage &p) {
             auto *spin = child<QSpinBox>(p.page.get(), "sedtMonthsInRow");
             spin->setFocus();
             QTest::keyClick(spin, Qt::Key_Down);
         },
         [](const TCalendarOptions &o) { return o.MonthsInDisplayRow == 2; }},
        {"calendar type", [](CalendarPage &p) {
             choose(child<QComboBox>(p.page.get(), "cbCalendarType"), TCalendarOptions::micYear);
             // isVisibleTo() tells whether the panel would show if the page did. Plain isVisible()
             // would be false for a page that is not on screen, whatever the calendar type.
             EXPECT_FALSE(child<QWidget>(p.page.get(), "pnlAddMonths")->isVisibleTo(p.page.get()));
         },
         [](const TCalendarOptions &o) { return o.MonthsInCal == TCalendarOptions::micYear; }},
        {"months after", [](CalendarPage &p) {
             auto *spin = child<QSpinBox>(p.page.get(), "sedtAddMonthsAfter");
             spin->setFocus();
             QTest::keyClick(spin, Qt::Key_Up);
         },
         [](const TCalendarOptions &o) { return o.MonthsAfter == 2; }},
        {"mark today", [](CalendarPage &p) { p.item("miMarkToday")->trigger(); },
         [](const TCalendarOptions &o) { return !o.MonthCalendar->MarkToday; }},
        {"highlight Monday", [](CalendarPage &p) { p.item("miHighlightMonday")->trigger(); },
         [](const TCalendarOptions &o) { return o.MonthCalendar->HighlightedDays.testFlag(TMonthCalOptions::dbMonday); }},
        {"week starts", [](CalendarPage &p) { p.item("miWeekStartsOnWednesday")->trigger(); },
         [](const TCalendarOptions &o) { return o.MonthCalendar->WeekStartsOn == TMonthCalOptions::dowWednesday; }},
        {"vertical weeks", [](CalendarPage &p) { p.item("miWeeksLayoutVertical")->trigger(); },
         [](const TCalendarOptions &o) { return o.MonthCalendar->WeeksLayout == TMonthCalOptions::wlVertical; }},
        {"italic", [](CalendarPage &p) { p.button("btnItalic")->click(); },
         [](const TCalendarOptions &o) { return o.MonthCalendar->Font->Italic; }},
        {"font size", [](CalendarPage &p) {
             auto *size = child<QComboBox>(p.page.get(), "cbFontSize");
             size->setFocus();
             size->lineEdit()->selectAll();
             QTest::keyClicks(size, "2x");  // "2", then "2x" that leaves the size at 2
         },
         [](const TCalendarOptions &o) { return o.MonthCalendar->Font->FontSize == 2; }},
        {"caption hidden", [](CalendarPage &p) {
             p.chooseElement(TFrame_CalendarOptions::ceCaption);
             p.button("btnElementVisible")->click();
         },
         [](const TCalendarOptions &o) { return !o.MonthCalendar->CaptionElement->Visible; }},
        {"today colour", [](CalendarPage &p) {
             p.chooseElement(TFrame_CalendarOptions::ceToday);
             // The colour goes in half transparent, with alpha 0x80, and is expected back as
             // 0xFF123456: the page keeps red, green and blue and stores the colour opaque.
             p.pickColor(QColor(0x12, 0x34, 0x56, 0x80));
         },
         [](const TCalendarOptions &o) { return quint32(o.MonthCalendar->TodayElement->Color) == 0xFF123456u; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Defaults go into the live schema, then the registry, then the page, so nothing left by
        // the case before can satisfy this one's checks.
        live->Reset();
        ASSERT_TRUE(live->Save().ok());
        page->load();
        // The spy starts after load(), so signals sent while the page fills its widgets are not
        // counted as the edit's.
        QSignalSpy changed(page.get(), &PreferencesPage::changed);
        c.edit(*this);
        // At least one signal, not exactly one: an edit made of several keystrokes may report more
        // than once.
        EXPECT_GE(changed.count(), 1);
        EXPECT_TRUE(page->hasPendingChanges());
        EXPECT_TRUE(c.holds(editing()));
        EXPECT_FALSE(c.holds(current(*live))) << "the program's schema changed before Apply";
        const ApplyOutcome outcome = page->apply();
        EXPECT_TRUE(outcome.applied && outcome.saved.ok()) << outcome.saved.message.toStdString();
        EXPECT_FALSE(page->hasPendingChanges());
        EXPECT_TRUE(c.holds(current(*stored())));
    }
}

TEST_F(CalendarPage, EverySizeFromSixToThirtySixIsAnEntry)
{
    QComboBox *size = child<QComboBox>(page.get(), "cbFontSize");
    QStringList sizes;
    for (int points = 6; points <= 36; ++points)
        sizes << QString::number(points);
    EXPECT_EQ(entries(size), sizes);
    for (int points : {6, 13, 29, 36}) {
        // Changing the live schema in memory is enough here, without a Save(), because load()
        // reads from it.
        live->CurrentAs<TCalendarOptions>()->MonthCalendar->Font->FontSize = ushort(points);
        page->load();
        // The list starts at 6 with no gaps, so the row is the size less 6: 13 points is row 7,
        // and 36 is row 30, the last.
        EXPECT_EQ(size->currentIndex(), points - 6) << points;
        EXPECT_EQ(size->currentText(), QString::number(points));
    }
    // A typed size, accepted with Enter, is stored and joins no list.
    size->setFocus();
    size->lineEdit()->selectAll();
    QTest::keyClicks(size->lineEdit(), "40");
    QTest::keyClick(size->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(editing().MonthCalendar->Font->FontSize, 40);
    EXPECT_EQ(entries(size), sizes);
    // Up to the 144 points the calendar drawer draws at: "145" stops at "14".
    size->lineEdit()->selectAll();
    QTest::keyClicks(size->lineEdit(), "145");
    EXPECT_EQ(size->currentText(), QStringLiteral("14"));
    // No Enter was pressed, yet the page already holds 14: a size is taken as it is typed,
    // keystroke by keystroke.
    EXPECT_EQ(editing().MonthCalendar->Font->FontSize, 14);
    size->lineEdit()->selectAll();
    QTest::keyClicks(size->lineEdit(), "144");
    EXPECT_EQ(editing().MonthCalendar->Font->FontSize, 144);
}

TEST_F(CalendarPage, OnlyTheElementsThatMayBeHiddenOfferTheVisibleButton)
{
    // Indexed by element number, which chooseElement() also uses as the choice in the combo box.
    // Elements 0, 1 and 3 cannot be hidden; the other five can. A new or moved element changes
    // this table and the loop's bound.
    const bool hideable[] = {false, false, true, false, true, true, true, true};
    for (int e = 0; e < 8; ++e) {
        chooseElement(e);
        EXPECT_EQ(button("btnElementVisible")->isEnabled(), hideable[e]) << e;
    }
}

TEST_F(CalendarPage, SchemaManager)
{
    // The two fixed entries are looked up by string number, so the comparisons hold in whichever
    // language is loaded.
    const QString unsavedText = strings::GetLocalizedString(13009);
    const QString defaultText = strings::GetLocalizedString(13010);
    // A name of blanks is refused with a message, and nothing is saved.
    item("miMarkToday")->trigger();
    // The first edit puts the unsaved entry at row 0, ahead of the default one.
    EXPECT_EQ(entries(schemas), QStringList({unsavedText, defaultText}));
    EXPECT_TRUE(button("btnSaveSchemaElement")->isEnabled());
    for (const QString &blank : {QString(), QStringLiteral("   ")}) {
        // Cleared on each pass, so the count of one below belongs to this name alone.
        dialogs.errors.clear();
        dialogs.texts.push_back(blank);
        button("btnSaveSchemaElement")->click();
        EXPECT_EQ(entries(schemas), QStringList({unsavedText, defaultText}));
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].contains(QLatin1String("not blank"))) << dialogs.errors[0].toStdString();
    }
    // Save the edited options as "Wide".
    dialogs.texts.push_back(QStringLiteral("Wide"));
    button("btnSaveSchemaElement")->click();
    // Saving takes the unsaved entry away, so the list goes from unsaved and default to default
    // and Wide.
    EXPECT_EQ(entries(schemas), QStringList({defaultText, "Wide"}));
    EXPECT_EQ(schemas->currentText(), QStringLiteral("Wide"));
    EXPECT_FALSE(button("btnSaveSchemaElement")->isEnabled());

    // An edit of a named schema makes it unsaved.
    item("miWeeksLayoutVertical")->trigger();
    EXPECT_EQ(schemas->currentIndex(), 0);
    EXPECT_EQ(schemas->currentText(), unsavedText);
    EXPECT_TRUE(button("btnSaveSchemaElement")->isEnabled());

    // Choosing another schema and answering No keeps the unsaved options and the selection.
    dialogs.answers.push_back(Answer::No);
    // The unsaved entry is back at row 0, which moves the default schema to row 1 and Wide to row
    // 2. The choice here is thus the default schema, and the queued No has to undo it.
    choose(schemas, 1);
    EXPECT_EQ(schemas->currentIndex(), 0);
    EXPECT_EQ(editing().MonthCalendar->WeeksLayout, TMonthCalOptions::wlVertical);

    // Saving under the existing name, confirmed, overwrites it and selects it.
    dialogs.texts.push_back(QStringLiteral("Wide"));
    // Two questions follow the one click, first the name and then whether to overwrite, so both
    // answers are queued beforehand.
    dialogs.answers.push_back(Answer::Yes);
    button("btnSaveSchemaElement")->click();
    EXPECT_EQ(schemas->currentText(), QStringLiteral("Wide"));
    // Applied before stored() is called, since that reads the registry and not the page's copy.
    ASSERT_TRUE(page->apply().ok());
    {
        const auto s = stored();
        const int wide = s->Elements()->IndexOfName(QStringLiteral("Wide"));
        // An assertion, not an expectation, so that a missing name ends the test before a negative
        // index reaches Items().
        ASSERT_GE(wide, 0);
        EXPECT_EQ(static_cast<TCalendarOptions *>(s->Elements()->Items(wide))->MonthCalendar->WeeksLayout,
                  TMonthCalOptions::wlVertical);
        EXPECT_EQ(s->CurrentElementName(), QStringLiteral("Wide"));
    }

    // Deleting while unsaved removes no stored schema and resets the options.
    item("miMarkToday")->trigger();
    dialogs.answers.push_back(Answer::Yes);
    button("btnDeleteSchemaElement")->click();
    EXPECT_TRUE(editing().MonthCalendar->MarkToday);
    // Wide and the edited options both had the vertical layout, so horizontal can only come from a
    // reset to the defaults.
    EXPECT_EQ(editing().MonthCalendar->WeeksLayout, TMonthCalOptions::wlHorizontal);
    EXPECT_EQ(entries(schemas), QStringList({defaultText, "Wide"}));
    EXPECT_TRUE(dialogs.answers.empty() && dialogs.texts.empty()) << "a question was not asked";
}

// While the block takes the theme's colours the colour button shows the one that paints; a
// colour chosen there turns the theme's colours into stored ones, so only that element changes.
TEST_F(CalendarPage, AChosenColourEndsTheThemesColours)
{
    live->Reset();
    ASSERT_TRUE(live->Save().ok());
    page->load();
    ASSERT_TRUE(editing().MonthCalendar->ColorsFromTheme);
    // ApplyThemeColors() writes into the object it is given, so it works on a copy: the page's
    // options stay as they are and the copy holds the expected colours.
    auto themed = TZintOptions::Create<TMonthCalOptions>();
    themed->CopyFrom(*editing().MonthCalendar);
    calendar::ApplyThemeColors(*themed, QGuiApplication::palette());
    chooseElement(TFrame_CalendarOptions::ceCaption);
    // QColor::rgb() gives an alpha of 0xFF whatever the colour's own, so the themed value has to
    // be opaque for the two to match.
    EXPECT_EQ(child<ColorButton>(page.get(), "btnElementColor")->color().rgb(), QRgb(themed->CaptionElement->Color));

    pickColor(QColor(0x12, 0x34, 0x56));
    const TMonthCalOptions &m = *editing().MonthCalendar;
    EXPECT_FALSE(m.ColorsFromTheme);
    EXPECT_EQ(quint32(m.CaptionElement->Color), 0xFF123456u);
    // These elements were not picked, yet their stored colours now equal the theme's: the whole
    // set was written when the setting went off.
    EXPECT_EQ(m.BackgroundElement->Color, themed->BackgroundElement->Color);
    EXPECT_EQ(m.WeekNumberElements->Color, themed->WeekNumberElements->Color);
}

// The check box chooses which colours paint: the theme's, or the stored ones untouched; it
// follows a colour chosen of one's own.
TEST_F(CalendarPage, TheThemeCheckBoxChoosesWhichColoursPaint)
{
    const QColor own(0x10, 0x20, 0x30);
    live->Reset();
    // current() returns a const reference, but that does not extend through MonthCalendar to the
    // object it points at, so the live colour can be set this way.
    current(*live).MonthCalendar->BackgroundElement->Color = ColorButton::toArgb(own);
    ASSERT_TRUE(live->Save().ok());
    page->load();
    page->resize(640, 480);
    page->setPreviewEnabled(true);
    PreviewBox *box = page->preview();
    box->resize(320, 240);
    auto themed = TZintOptions::Create<TMonthCalOptions>();
    themed->CopyFrom(*editing().MonthCalendar);
    calendar::ApplyThemeColors(*themed, QGuiApplication::palette());
    const QColor theme = ColorButton::fromArgb(themed->BackgroundElement->Color);
    // If the theme's background happened to equal the chosen one, the pixel checks below could not
    // tell which of them painted.
    ASSERT_NE(theme.rgb(), own.rgb());
    auto *fromTheme = child<QCheckBox>(page.get(), "chkColorsFromTheme");
    auto *colour = child<ColorButton>(page.get(), "btnElementColor");
    // The colour button shows the chosen element's colour, so the background is chosen before the
    // two are compared.
    chooseElement(TFrame_CalendarOptions::ceBackground);
    ASSERT_TRUE(fromTheme->isChecked());
    EXPECT_EQ(box->renderImage().pixelColor(0, 0).rgb(), theme.rgb());

    struct Step {
        bool on;
        QColor painted;
    };
    // The box starts checked, so the first click turns it off and the stored colour paints; the
    // second turns it on and the theme's returns.
    for (const Step &step : {Step{false, own}, Step{true, theme}}) {
        fromTheme->click();
        EXPECT_EQ(fromTheme->isChecked(), step.on);
        EXPECT_EQ(editing().MonthCalendar->ColorsFromTheme, step.on);
        EXPECT_EQ(colour->color().rgb(), step.painted.rgb()) << step.on;
        EXPECT_EQ(box->renderImage().pixelColor(0, 0).rgb(), step.painted.rgb()) << step.on;
        ASSERT_TRUE(page->apply().ok());
        const auto s = stored();
        EXPECT_EQ(current(*s).MonthCalendar->ColorsFromTheme, step.on);
        EXPECT_EQ(QRgb(current(*s).MonthCalendar->BackgroundElement->Color), own.rgb()) << "the stored colour stays";
    }

    pickColor(QColor(0x40, 0x50, 0x60));
    EXPECT_FALSE(fromTheme->isChecked()) << "a colour of one's own ends the theme's colours";
    // The last step applied the setting as on, so that is what reverting returns to, dropping the
    // colour just picked.
    page->revert();
    EXPECT_TRUE(fromTheme->isChecked()) << "reverting brings the stored setting back";
}

TEST_F(CalendarPage, ThePreviewFollowsEveryEdit)
{
    page->resize(640, 480);
    page->setPreviewEnabled(true);
    PreviewBox *box = page->preview();
    box->resize(320, 240);
    // Taken once the preview is on and the box has its final size, because the whole image is
    // compared again after the revert.
    const QImage before = box->renderImage();
    chooseElement(TFrame_CalendarOptions::ceBackground);
    pickColor(QColor(0x20, 0x40, 0x60));
    EXPECT_EQ(box->renderImage().pixelColor(0, 0), QColor(0x20, 0x40, 0x60));
    button("btnElementVisible")->click();
    // With the background element hidden, the system's button face colour shows where the picked
    // colour was.
    EXPECT_EQ(box->renderImage().pixelColor(0, 0), platform::systemColor(platform::SystemColor::ButtonFace));

    const QImage horizontal = box->renderImage();
    item("miWeeksLayoutVertical")->trigger();
    EXPECT_NE(box->renderImage(), horizontal) << "the weeks' layout did not reach the preview";
    page->revert();
    // Nothing was applied in between, so one revert has to undo the colour, the hidden background
    // and the layout together for the images to match exactly.
    EXPECT_EQ(box->renderImage(), before) << "reverting brings the preview back";
    page->setPreviewEnabled(false);
    // The middle of the box, (160, 120) at this size, lies where the calendar would be drawn; with
    // the preview off it shows the plain face colour.
    EXPECT_EQ(box->renderImage().pixelColor(box->width() / 2, box->height() / 2),
              platform::systemColor(platform::SystemColor::ButtonFace));
}

} // namespace
} // namespace quorvel::test
