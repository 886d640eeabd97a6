// The tray clock layout page driven through its widgets: customising at all, fonts taken
// over from the taskbar's defaults, the reset button, backgrounds, margins, the clock list
// and the preview at the taskbar clock's height.
#include "options/TrayClockOptions.h"
#include "preferences/PreviewBox.h"
#include "preferences/TrayClockLayoutPage.h"
#include "settings/SettingsRoot.h"
#include "tests/preferences/PreferencesFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace quorvel::test {
namespace {

using options::TFontOptions;
using options::TTrayClockBackgroundOptions;
using options::TTrayClockBorderOptions;
using preferences::TFrame_TrayClockLayout;

class TrayClockLayoutPageTest : public PreferencesTest {
protected:
    void SetUp() override
    {
        PreferencesTest::SetUp();
        TFontOptions &font = *settings::TrayClockDefaults().DefaultFont;
        font.TypefaceName = QStringLiteral("DejaVu Serif");
        font.FontSize = 11;
        font.Bold = true;
        font.Italic = true;
        font.Alignment = TFontOptions::taRightJustify;
        font.TextColor = int(0xFF112233u);
        page = std::make_unique<TFrame_TrayClockLayout>(context());
        page->resize(560, 420);
        page->load();
    }
    void TearDown() override
    {
        page.reset();
        PreferencesTest::TearDown();
    }
    template <class T> T *widget(const char *name) { return child<T>(page.get(), name); }
    bool shown(const char *name) { return widget<QWidget>(name)->isVisibleTo(page.get()); }
    void typeFormat(const QString &format)
    {
        QLineEdit *edit = widget<QLineEdit>("edtFormatString");
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, format);
    }

    std::unique_ptr<TFrame_TrayClockLayout> page;
};

TEST_F(TrayClockLayoutPageTest, UncheckingCustomizeLayoutHidesAllButTheSchemaManager)
{
    EXPECT_TRUE(shown("pnlLayout"));
    widget<QCheckBox>("chbCustomizeLayout")->click();
    EXPECT_FALSE(page->layout()->CustomizeLayout);
    EXPECT_FALSE(shown("pnlLayout"));
    for (const char *name : {"chbCustomizeLayout", "cbSchemas", "btnSaveSchemaElement", "btnDeleteSchemaElement"})
        EXPECT_TRUE(shown(name)) << name;
    EXPECT_EQ(widget<QComboBox>("cbSchemas")->currentText(), "<Unsaved Schema>");
    EXPECT_TRUE(page->hasPendingChanges());
}

TEST_F(TrayClockLayoutPageTest, OneFontChangeOnTheDefaultFontTakesTheRestOfTheDefaults)
{
    // The controls show the taskbar's font while the clock has none of its own.
    EXPECT_FALSE(page->clock()->Text->CustomizeFont);
    EXPECT_EQ(widget<QComboBox>("cbFontSize")->currentText(), "11");
    EXPECT_TRUE(widget<QToolButton>("btnBold")->isChecked());
    EXPECT_TRUE(widget<QToolButton>("btnAlignRight")->isChecked());

    QComboBox *size = widget<QComboBox>("cbFontSize");
    size->setCurrentIndex(size->findText("14"));
    const TFontOptions &font = *page->clock()->Text->Font;
    EXPECT_EQ(font.TypefaceName, "DejaVu Serif");
    EXPECT_EQ(font.FontSize, 14);
    EXPECT_TRUE(font.Bold);
    EXPECT_TRUE(font.Italic);
    EXPECT_EQ(font.Alignment, TFontOptions::taRightJustify);
    EXPECT_EQ(quint32(font.TextColor), 0xFF112233u);
    EXPECT_TRUE(page->clock()->Text->CustomizeFont);
    EXPECT_TRUE(page->clock()->Text->CustomizeTextColor);

    // Now one value changes alone; a size that is no number keeps the old one.
    widget<QToolButton>("btnAlignLeft")->click();
    EXPECT_EQ(font.Alignment, TFontOptions::taLeftJustify);
    widget<QToolButton>("btnAlignCenter")->click();
    EXPECT_EQ(font.Alignment, TFontOptions::taCenter);
    size->setCurrentText("1x");
    EXPECT_EQ(font.FontSize, 14);
    size->setCurrentText("-3");
    EXPECT_EQ(font.FontSize, 14);
    EXPECT_EQ(settings::TrayClockDefaults().DefaultFont->FontSize, 11);

    // "More Colors ..." takes the chooser's colour, stored opaque.
    dialogs.colors = {QColor(0x12, 0x34, 0x56)};
    widget<QToolButton>("btnTextColor")->findChild<QAction *>("miMoreColors")->trigger();
    EXPECT_EQ(quint32(font.TextColor), 0xFF123456u);
}

TEST_F(TrayClockLayoutPageTest, ATypedSizeIsTakenWithEnterWithoutJoiningTheSizeList)
{
    QComboBox *size = widget<QComboBox>("cbFontSize");
    QStringList sizes;
    for (int points = 6; points <= 36; ++points)
        sizes << QString::number(points);
    EXPECT_EQ(entries(size), sizes);
    const TFontOptions &font = *page->clock()->Text->Font;
    // Sizes from 1 to the 200 points the clock drawer draws at; nothing else is typed, and a
    // size not taken ("0") gives way to the stored one when the box is left.
    const struct {
        const char *typed;
        int stored;
        const char *shown;  // while typed
    } cases[] = {{"40", 40, "40"},  {"x", 40, "40"},    {"13", 13, "13"},    {"200", 200, "200"},
                 {"201", 20, "20"}, {"7000", 70, "70"}, {"abc", 70, "70"},   {"0", 70, "0"},
                 {"1", 1, "1"}};
    for (const auto &c : cases) {
        size->setFocus();
        size->lineEdit()->selectAll();
        QTest::keyClicks(size->lineEdit(), QLatin1String(c.typed));
        QTest::keyClick(size->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(font.FontSize, c.stored) << c.typed;
        EXPECT_EQ(size->currentText(), QLatin1String(c.shown)) << c.typed;
        EXPECT_EQ(entries(size), sizes) << c.typed;
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(size->lineEdit(), &left);
        EXPECT_EQ(size->currentText(), QString::number(c.stored)) << c.typed;
    }
}

TEST_F(TrayClockLayoutPageTest, ResetToDefaultFollowsTheShownGroup)
{
    QPushButton *reset = widget<QPushButton>("btnSetDefaultValues");
    QComboBox *items = widget<QComboBox>("cbLayoutItems");
    EXPECT_EQ(page->clock()->FormatString, "%longtime");
    EXPECT_FALSE(reset->isEnabled());
    typeFormat("HH:mm");
    EXPECT_TRUE(reset->isEnabled());
    reset->click();
    EXPECT_EQ(page->clock()->FormatString, "%longtime");
    EXPECT_EQ(widget<QLineEdit>("edtFormatString")->text(), "%longtime");
    EXPECT_FALSE(reset->isEnabled());

    choose(items, TFrame_TrayClockLayout::liText);
    EXPECT_FALSE(reset->isEnabled());
    widget<QToolButton>("btnItalic")->click();
    EXPECT_TRUE(reset->isEnabled());
    reset->click();
    EXPECT_FALSE(page->clock()->Text->CustomizeFont);
    EXPECT_FALSE(page->clock()->Text->CustomizeTextColor);

    choose(items, TFrame_TrayClockLayout::liBackground);
    EXPECT_FALSE(reset->isEnabled());
    choose(widget<QComboBox>("cbBackgroundStyles"), TTrayClockBackgroundOptions::bgsGradientFill);
    EXPECT_TRUE(reset->isEnabled());
    reset->click();
    EXPECT_EQ(page->layout()->Background->BackgroundStyle, TTrayClockBackgroundOptions::bgsNone);
    EXPECT_EQ(widget<QComboBox>("cbBackgroundStyles")->currentIndex(), 0);

    choose(items, TFrame_TrayClockLayout::liMargin);
    choose(widget<QComboBox>("cbMarginStyles"), TTrayClockBorderOptions::bsEqual);
    EXPECT_TRUE(reset->isEnabled());
    reset->click();
    EXPECT_EQ(page->layout()->ExternalBorder->BorderStyle, TTrayClockBorderOptions::bsNone);
    EXPECT_EQ(widget<QComboBox>("cbSchemas")->currentText(), "<Unsaved Schema>");
}

TEST_F(TrayClockLayoutPageTest, EachBackgroundStyleShowsOnlyItsControls)
{
    choose(widget<QComboBox>("cbLayoutItems"), TFrame_TrayClockLayout::liBackground);
    const char *controls[] = {"btnSolidColor",   "cbGradientDirection", "btnGradientColor1", "btnGradientColor2",
                              "cbPicturePosition", "edtPictureFilename", "btnOpenPicture"};
    const struct {
        TTrayClockBackgroundOptions::TTrayClockBackgroundStyle style;
        unsigned shownBits;  // of controls
    } cases[] = {{TTrayClockBackgroundOptions::bgsNone, 0},
                 {TTrayClockBackgroundOptions::bgsSolidColorFill, 0b0000001},
                 {TTrayClockBackgroundOptions::bgsGradientFill, 0b0001110},
                 {TTrayClockBackgroundOptions::bgsPicture, 0b1110000}};
    for (const auto &c : cases) {
        choose(widget<QComboBox>("cbBackgroundStyles"), c.style);
        EXPECT_EQ(page->layout()->Background->BackgroundStyle, c.style);
        for (size_t i = 0; i < std::size(controls); ++i)
            EXPECT_EQ(shown(controls[i]), bool(c.shownBits & (1u << i))) << c.style << " " << controls[i];
    }

    // The file chooser starts in the current picture's folder and its choice is stored.
    QLineEdit *file = widget<QLineEdit>("edtPictureFilename");
    QTest::keyClicks(file, dirs.path() + "/old/picture.png");
    EXPECT_EQ(page->layout()->Background->PictureFilename, dirs.path() + "/old/picture.png");
    dialogs.files = {dirs.path() + "/new.png"};
    widget<QToolButton>("btnOpenPicture")->click();
    EXPECT_EQ(dialogs.lastFolder, dirs.path() + "/old");
    EXPECT_EQ(file->text(), dirs.path() + "/new.png");
    EXPECT_EQ(page->layout()->Background->PictureFilename, dirs.path() + "/new.png");
    dialogs.files = {std::nullopt};
    widget<QToolButton>("btnOpenPicture")->click();
    EXPECT_EQ(page->layout()->Background->PictureFilename, dirs.path() + "/new.png");
}

TEST_F(TrayClockLayoutPageTest, MarginsFollowTheirStyleAndStayWithinNinetyNine)
{
    choose(widget<QComboBox>("cbLayoutItems"), TFrame_TrayClockLayout::liMargin);
    choose(widget<QComboBox>("cbMarginStyles"), TTrayClockBorderOptions::bsFullyDefined);
    EXPECT_FALSE(shown("sedtGeneralValue"));
    for (const char *name : {"sedtTopValue", "sedtBottomValue", "sedtLeftValue", "sedtRightValue"})
        EXPECT_TRUE(shown(name)) << name;
    QSpinBox *top = widget<QSpinBox>("sedtTopValue");
    top->selectAll();
    QTest::keyClicks(top, "150");
    EXPECT_EQ(top->value(), 15);  // the third digit would leave the range, so it is refused
    QSpinBox *left = widget<QSpinBox>("sedtLeftValue");
    left->setValue(-500);
    EXPECT_EQ(page->layout()->ExternalBorder->TopVal, 15);
    EXPECT_EQ(page->layout()->ExternalBorder->LeftVal, -99);
    left->setValue(500);
    EXPECT_EQ(page->layout()->ExternalBorder->LeftVal, 99);

    choose(widget<QComboBox>("cbMarginStyles"), TTrayClockBorderOptions::bsEqual);
    EXPECT_TRUE(shown("sedtGeneralValue"));
    EXPECT_FALSE(shown("sedtTopValue"));
}

TEST_F(TrayClockLayoutPageTest, DeletingTheDefaultClockPromotesTheFirstAdditionalOne)
{
    widget<QToolButton>("btnMultipleClockMode")->click();
    typeFormat("'first'");
    widget<QToolButton>("btnAddClock")->click();
    typeFormat("'second'");
    widget<QToolButton>("btnAddClock")->click();
    typeFormat("'third'");
    EXPECT_EQ(entries(widget<QComboBox>("cbClocks")),
              QStringList({"<Default Clock>", "Additional Clock 1", "Additional Clock 2"}));
    choose(widget<QComboBox>("cbClocks"), 0);
    widget<QToolButton>("btnDeleteClock")->click();
    EXPECT_EQ(page->layout()->DefaultClock->FormatString, "'second'");
    ASSERT_EQ(page->layout()->Clocks->Count(), 1);
    EXPECT_EQ(page->layout()->Clocks->Clock(0)->FormatString, "'third'");
    EXPECT_EQ(widget<QLineEdit>("edtFormatString")->text(), "'second'");
}

TEST_F(TrayClockLayoutPageTest, PreviewStandsAtTheTaskbarClocksHeight)
{
    // A solid red background marks the area the drawer was given.
    choose(widget<QComboBox>("cbLayoutItems"), TFrame_TrayClockLayout::liBackground);
    choose(widget<QComboBox>("cbBackgroundStyles"), TTrayClockBackgroundOptions::bgsSolidColorFill);
    page->layout()->Background->SolidColor = int(0xFFFF0000u);
    page->MarkModified(true);
    const auto redRows = [this] {
        const QImage image = page->previewBox()->renderImage();
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) {
            bool red = false;
            for (int x = 0; x < image.width() && !red; ++x)
                red = image.pixel(x, y) == qRgb(255, 0, 0);
            rows += red;
        }
        return std::pair{rows, image.height()};
    };
    EXPECT_EQ(redRows().first, 0);  // nothing while the preview is off
    page->setPreviewEnabled(true);
    const int rendered = redRows().first;
    EXPECT_GT(rendered, 5);

    settings::TrayClockPosition().TrayClockPosition->Top = 100;
    settings::TrayClockPosition().TrayClockPosition->Bottom = 100 + rendered + 20;
    const auto [rows, boxHeight] = redRows();
    ASSERT_GT(boxHeight, rendered + 20);
    EXPECT_EQ(rows, rendered + 20);
}

} // namespace
} // namespace quorvel::test
