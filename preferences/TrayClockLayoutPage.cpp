// The tray clock layout page: clocks, fonts, background, margins and the live preview.
#include "preferences/TrayClockLayoutPage.h"

#include "options/TrayClockOptions.h"
#include "preferences/ColorButton.h"
#include "preferences/FormatStringEditor.h"
#include "preferences/ItemListEditor.h"
#include "preferences/PageWidgets.h"
#include "preferences/PreviewBox.h"
#include "preferences/TextElementPage.h"
#include "preferences/UserDialogs.h"
#include "strings/Localization.h"
#include "trayclock/ClockPreview.h"
#include "trayclock/FontFamilies.h"
#include "trayclock/TrayClockDrawer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvel::preferences {

namespace {

using options::TClockLayoutOptions;
using options::TFontOptions;
using options::TTrayClockBackgroundOptions;
using options::TTrayClockBorderOptions;
using options::TTrayClockLayoutOptions;
using strings::GetLocalizedString;

// Object names and text ids for the shared item list editor; the text element page hands the same
// class its own set.
const ItemListNames kClockNames{
    "ClocksMode", "DefaultClock", "Clocks", "btnMultipleClockMode", 12003, "cbClocks", 12004, 12005,
    {"btnCloneClock", 12016}, {"btnAddClock", 12006}, {"btnDeleteClock", 12007}, {"btnMoveClockUp", 12008},
    {"btnMoveClockDown", 12009},
};

// The format that counts as the default. updateResetButton compares with it and resetShownGroup
// writes it, so both must use this one constant, or the button would stay enabled after a reset.
const QString kLongTime = QStringLiteral("%longtime");
// Applies in both directions. A stored margin of 120 is shown as 99, but the stored value stays
// until the user edits the field, because filling runs under Loading.
constexpr int kMarginLimit = 99;
constexpr int kFormatStringId = 13008;

// The property text is handed to QObject::property and setProperty, so it must match a declared
// property of the border options. A misspelt one would not fail to compile: Qt would quietly store
// a dynamic property instead.
struct MarginField {
    const char *name;
    const char *property;
    int labelId;
    int row, column;  // of its label; the field is beside it
};
// In the order the group loads them. Only one style's fields show at a time.
constexpr std::array<MarginField, 7> kMarginFields{{
    {"sedtGeneralValue", "GeneralVal", 12090, 0, 0},
    {"sedtVerticalValue", "VerticalVal", 12091, 0, 2},
    {"sedtHorizontalValue", "HorizontalVal", 12092, 1, 2},
    {"sedtTopValue", "TopVal", 12093, 0, 4},
    {"sedtBottomValue", "BottomVal", 12094, 1, 4},
    {"sedtLeftValue", "LeftVal", 12095, 0, 6},
    {"sedtRightValue", "RightVal", 12096, 1, 6},
}};

// Which margin fields each border style shows (bits of kMarginFields).
constexpr unsigned marginFieldsOf(int style)
{
    // Bit i stands for entry i of kMarginFields. 0b0000110 has bits 1 and 2, vertical and
    // horizontal; 0b1111000 has bits 3 to 6, top, bottom, left and right. Reordering the table
    // means changing these masks too.
    switch (style) {
    case TTrayClockBorderOptions::bsEqual:
        return 0b0000001;
    case TTrayClockBorderOptions::bsVerticalAndHorizontalDefined:
        return 0b0000110;
    case TTrayClockBorderOptions::bsFullyDefined:
        return 0b1111000;
    default:
        return 0;
    }
}

// An itemsId of 0 gives an empty box for the caller to fill. Otherwise each line of the localized
// text becomes a row, and the handlers cast row numbers to enum values, so the lines must keep the
// order of the enum in every language.
QComboBox *listBox(const char *name, int itemsId, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    if (itemsId)
        box->addItems(GetLocalizedString(itemsId).split(QLatin1Char('\n')));
    return box;
}

// Lines of text set flush left, centred or flush right, as word processors show alignment.
QIcon alignmentIcon(Qt::Alignment alignment, int size, const QColor &ink)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter g(&pixmap);
    // At size 16 the bars are 14, 8, 12 and 10 wide and start at y 2, 5, 8 and 11, each 2 high.
    // The 8 wide bar starts at x 1 flush left, at 4 centred and at 7 flush right.
    const int widths[] = {size - 2, size / 2, size - 4, size / 2 + 2};
    const int step = size / 5;
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        const int x = alignment & Qt::AlignLeft ? 1 : alignment & Qt::AlignRight ? size - 1 - w : (size - w) / 2;
        g.fillRect(x, step * (i + 1) - 1, w, 2, ink);
    }
    return QIcon(pixmap);
}

QToolButton *checkButton(const char *name, int hintId, const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(GetLocalizedString(hintId));
    // A single letter or a bare icon tells a screen reader little, so the hint serves as the name.
    b->setAccessibleName(b->toolTip());
    b->setCheckable(true);
    // Tool buttons take focus by Tab alone unless told otherwise; this adds the click.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

// Builds and connects the controls without filling them from the schema; that is showElement's
// work. The clock list is made before the groups, because their callbacks reach it through
// clock().
TFrame_TrayClockLayout::TFrame_TrayClockLayout(const PreferencesContext &context, QWidget *parent)
    : SchemaPage(PageId::TrayClock, context, context.trayClockLayout, parent),
      m_drawer(std::make_unique<trayclock::TTrayClockDrawer>())
{
    setObjectName(QStringLiteral("Frame_TrayClockLayout1"));
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_customize = new QCheckBox(GetLocalizedString(12002), this);
    m_customize->setObjectName(QStringLiteral("chbCustomizeLayout"));
    top->addWidget(m_customize);
    top->addStretch(1);
    top->addWidget(schemaBar(), 1);
    column->addLayout(top);

    m_lower = new QWidget(this);
    m_lower->setObjectName(QStringLiteral("pnlLayout"));
    auto *lower = new QVBoxLayout(m_lower);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->addWidget(headingLabel("xlblGeneralOptions", 12001, m_lower));
    m_clocks = new ItemListEditor(kClockNames, m_lower);
    lower->addWidget(m_clocks);
    m_preview = new PreviewBox(m_lower);
    setPreviewBox(m_preview, true);
    m_preview->setPainter([this](QImage &box) { paintPreview(box); });
    lower->addWidget(previewPanel(m_preview, m_lower), 1);

    auto *itemRow = new QHBoxLayout;
    itemRow->addWidget(headingLabel("lblLayoutOptions", 12012, m_lower));
    auto *itemLabel = new QLabel(GetLocalizedString(12013), m_lower);
    itemLabel->setObjectName(QStringLiteral("lblLayoutItem"));
    itemRow->addWidget(itemLabel);
    m_layoutItems = listBox("cbLayoutItems", 12014, m_lower);
    itemLabel->setBuddy(m_layoutItems);
    itemRow->addWidget(m_layoutItems);
    m_reset = new QPushButton(GetLocalizedString(12015), m_lower);
    m_reset->setObjectName(QStringLiteral("btnSetDefaultValues"));
    itemRow->addWidget(m_reset);
    itemRow->addStretch(1);
    lower->addLayout(itemRow);

    // The pages are added in the order of LayoutItem, and the list box rows follow it too: one
    // number selects the row, the page and the case in updateResetButton and resetShownGroup. A
    // new group must take the same place in all of them.
    m_groups = new QStackedWidget(m_lower);
    m_groups->setObjectName(QStringLiteral("pcLayoutItems"));
    m_groups->addWidget(buildFormatGroup());
    m_groups->addWidget(buildTextGroup());
    m_groups->addWidget(buildBackgroundGroup());
    m_groups->addWidget(buildMarginGroup());
    lower->addWidget(m_groups);
    column->addWidget(m_lower, 1);

    // Runs for the user's clicks; showCustomizeLayout blocks this signal and sets the visibility
    // itself.
    connect(m_customize, &QCheckBox::toggled, this, [this](bool on) {
        editLayout([on](TTrayClockLayoutOptions &l) { l.CustomizeLayout = on; });
        m_lower->setVisible(on);
    });
    connect(m_clocks, &ItemListEditor::itemShown, this, &TFrame_TrayClockLayout::showClock);
    connect(m_clocks, &ItemListEditor::edited, this, [this] { MarkModified(true); });
    // activated reports the user's choices alone, so showLayoutItem can set the index of this same
    // box without coming back here.
    connect(m_layoutItems, &QComboBox::activated, this, [this](int i) { showLayoutItem(LayoutItem(i)); });
    connect(m_reset, &QPushButton::clicked, this, &TFrame_TrayClockLayout::resetShownGroup);

    // Must precede the first showElement, which takes the theme image and the default font from
    // these.
    SetReferences(context.trayClockDefaults, context.trayClockPosition);
    localizePage(*this, "Frame_TrayClockLayout");
}

TFrame_TrayClockLayout::~TFrame_TrayClockLayout() = default;

QWidget *TFrame_TrayClockLayout::buildFormatGroup()
{
    auto *group = new QWidget(m_groups);
    auto *row = new QVBoxLayout(group);
    m_format = new FormatStringEditor(group);
    // The group shows when the item list's "Format String" entry is chosen; that names it.
    m_format->edit()->setAccessibleName(text(kFormatStringId));
    row->addWidget(m_format);
    row->addStretch(1);
    // While showClock fills the field, the text is the clock's own already; the loading test keeps
    // it from being written back and counted as an edit.
    connect(m_format, &FormatStringEditor::edited, this, [this](const QString &format) {
        if (TClockLayoutOptions *c = clock(); c && !loading()) {
            c->FormatString = format;
            MarkModified(true);
        }
    });
    return group;
}

QWidget *TFrame_TrayClockLayout::buildTextGroup()
{
    auto *group = new QWidget(m_groups);
    auto *row = new QHBoxLayout(group);
    m_fontFace = listBox("cbFontface", 0, group);
    QStringList families;
    trayclock::ListFontFamilies(trayclock::ffDeviceFonts | trayclock::ffRasterFonts | trayclock::ffTrueTypeFonts |
                                    trayclock::ffNoVerticalFonts,
                                &families);
    m_fontFace->addItems(families);
    m_fontFace->setMinimumWidth(160);
    m_fontSize = listBox("cbFontSize", 0, group);
    // Gives the size shown now, or 0 without a clock. It is looked up at each call because the
    // chosen clock and its font change.
    fillFontSizes(m_fontSize, trayclock::kMaxFontPoints, [this] {
        const TFontOptions *font = shownFont();
        return font ? int(font->FontSize) : 0;
    });
    m_bold = checkButton("btnBold", 12072, QStringLiteral("B"), group);
    QFont bold = m_bold->font();
    bold.setBold(true);
    m_bold->setFont(bold);
    m_italic = checkButton("btnItalic", 12073, QStringLiteral("I"), group);
    QFont italic = m_italic->font();
    italic.setItalic(true);
    m_italic->setFont(italic);
    // Pairs the Qt alignment the icon is drawn with and the value stored in the font.
    const struct {
        const char *name;
        int hintId;
        Qt::Alignment lines;
        TFontOptions::TAlignment alignment;
    } alignments[] = {{"btnAlignLeft", 12074, Qt::AlignLeft, TFontOptions::taLeftJustify},
                      {"btnAlignCenter", 12075, Qt::AlignHCenter, TFontOptions::taCenter},
                      {"btnAlignRight", 12076, Qt::AlignRight, TFontOptions::taRightJustify}};
    row->addWidget(m_fontFace, 1);
    row->addWidget(m_fontSize);
    row->addWidget(m_bold);
    row->addWidget(m_italic);
    // Each button is stored under its enum value and not its place in the row, because showClock
    // compares that index with the font's Alignment.
    for (const auto &a : alignments) {
        QToolButton *b = checkButton(a.name, a.hintId, QString(), group);
        b->setIcon(alignmentIcon(a.lines, b->iconSize().height(), b->palette().color(QPalette::ButtonText)));
        // No QButtonGroup, so that Tab reaches each; showClock checks the one of the font.
        m_alignment[size_t(a.alignment)] = b;
        // clicked, unlike toggled, is not emitted when showClock sets the checks. Clicking the
        // button already checked would uncheck it, but editFont ends in showClock, which checks it
        // again. The value is copied into the lambda since the table is gone when the click comes.
        connect(b, &QToolButton::clicked, this, [this, alignment = a.alignment] {
            editFont([alignment](TFontOptions &f) { f.Alignment = alignment; });
        });
        row->addWidget(b);
    }
    m_textColor = new ColorButton("btnTextColor", 12077, context().dialogs, group);
    row->addWidget(m_textColor);

    connect(m_fontFace, &QComboBox::activated, this, [this](int i) {
        const QString face = m_fontFace->itemText(i);
        editFont([face](TFontOptions &f) { f.TypefaceName = face; });
    });
    // Follows the text itself, so a text that goes from 1 to 12 sets both sizes in turn. Empty
    // text, 12a, 0 and sizes above the limit are ignored, and the font keeps its last valid size.
    connect(m_fontSize, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        bool ok = false;
        const ushort size = text.trimmed().toUShort(&ok);
        if (ok && size > 0 && size <= trayclock::kMaxFontPoints)
            editFont([size](TFontOptions &f) { f.FontSize = size; });
    });
    // toggled also fires when showClock sets the button; editFont ignores that call because the
    // page is loading then.
    connect(m_bold, &QToolButton::toggled, this, [this](bool on) { editFont([on](TFontOptions &f) { f.Bold = on; }); });
    connect(m_italic, &QToolButton::toggled, this,
            [this](bool on) { editFont([on](TFontOptions &f) { f.Italic = on; }); });
    connect(m_textColor, &ColorButton::colorChosen, this, [this](const QColor &c) {
        editFont([c](TFontOptions &f) { f.TextColor = ColorButton::toArgb(c); });
    });
    return group;
}

// The cells 1 to 3 of the first row are shared: the solid colour and the picture position lie in
// one, the gradient direction and the file name in the next. That works because showBackground
// shows the fields of one style at a time.
QWidget *TFrame_TrayClockLayout::buildBackgroundGroup()
{
    auto *group = new QWidget(m_groups);
    auto *grid = new QGridLayout(group);
    m_backgroundStyle = listBox("cbBackgroundStyles", 12079, group);
    grid->addWidget(m_backgroundStyle, 0, 0);
    m_solidColor = new ColorButton("btnSolidColor", 12080, context().dialogs, group);
    grid->addWidget(m_solidColor, 0, 1);
    m_gradientDirection = listBox("cbGradientDirection", 12082, group);
    grid->addWidget(m_gradientDirection, 0, 2);
    m_gradientColor1 = new ColorButton("btnGradientColor1", 12083, context().dialogs, group);
    grid->addWidget(m_gradientColor1, 0, 3);
    m_gradientColor2 = new ColorButton("btnGradientColor2", 12084, context().dialogs, group);
    grid->addWidget(m_gradientColor2, 1, 3);
    m_picturePosition = listBox("cbPicturePosition", 12085, group);
    grid->addWidget(m_picturePosition, 0, 1);
    m_pictureFile = new QLineEdit(group);
    m_pictureFile->setObjectName(QStringLiteral("edtPictureFilename"));
    m_pictureFile->setMinimumWidth(196);
    grid->addWidget(m_pictureFile, 0, 2);
    m_openPicture = new QToolButton(group);
    m_openPicture->setObjectName(QStringLiteral("btnOpenPicture"));
    m_openPicture->setText(GetLocalizedString(12086));
    m_openPicture->setFocusPolicy(Qt::StrongFocus);
    grid->addWidget(m_openPicture, 0, 3);
    // The empty column 4 and row 2 take up the spare space, so the controls stay together at the
    // top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(2, 1);

    // The style is stored first, since showBackground reads it back to decide which fields to
    // show.
    connect(m_backgroundStyle, &QComboBox::activated, this, [this](int i) {
        editLayout([i](TTrayClockLayoutOptions &l) {
            l.Background->BackgroundStyle = TTrayClockBackgroundOptions::TTrayClockBackgroundStyle(i);
        });
        showBackground();
    });
    // One handler for three colours, told apart by a pointer to member. The outer lambda copies
    // that pointer, as it outlives this call; the inner one may use references, as editLayout runs
    // it before returning.
    const auto colorEdit = [this](ColorButton *button, int TTrayClockBackgroundOptions::*member) {
        connect(button, &ColorButton::colorChosen, this, [this, member](const QColor &c) {
            editLayout([&](TTrayClockLayoutOptions &l) { l.Background->*member = ColorButton::toArgb(c); });
        });
    };
    colorEdit(m_solidColor, &TTrayClockBackgroundOptions::SolidColor);
    colorEdit(m_gradientColor1, &TTrayClockBackgroundOptions::GradientColor1);
    colorEdit(m_gradientColor2, &TTrayClockBackgroundOptions::GradientColor2);
    connect(m_gradientDirection, &QComboBox::activated, this, [this](int i) {
        editLayout([i](TTrayClockLayoutOptions &l) {
            l.Background->GradientDirection = TTrayClockBackgroundOptions::TTrayClockGradientDirection(i);
        });
    });
    connect(m_picturePosition, &QComboBox::activated, this, [this](int i) {
        editLayout([i](TTrayClockLayoutOptions &l) {
            l.Background->PicturePosition = TTrayClockBackgroundOptions::TTrayClockPicturePosition(i);
        });
    });
    // Fires for typed text and for the file dialog's setText alike, so the dialog needs no edit of
    // its own. The setText in showBackground is ignored through the loading test.
    connect(m_pictureFile, &QLineEdit::textChanged, this, [this](const QString &file) {
        editLayout([&file](TTrayClockLayoutOptions &l) { l.Background->PictureFilename = file; });
    });
    connect(m_openPicture, &QToolButton::clicked, this, [this] {
        // The dialog starts in the present picture's folder: /pics/a.png gives /pics. With no
        // picture an empty folder is passed on. A relative name is resolved against the working
        // directory.
        const QString current = m_pictureFile->text();
        const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
        const QString filter = GetLocalizedString(12089) + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp *.gif)");
        // A cancelled dialog gives no value, and the file name stays.
        if (const std::optional<QString> file = context().dialogs->chooseOpenFile(this, folder, filter))
            m_pictureFile->setText(*file);
    });
    return group;
}

QWidget *TFrame_TrayClockLayout::buildMarginGroup()
{
    auto *group = new QWidget(m_groups);
    auto *row = new QHBoxLayout(group);
    m_marginStyle = listBox("cbMarginStyles", 12087, group);
    row->addWidget(m_marginStyle, 0, Qt::AlignTop);
    auto *fields = new QGridLayout;
    // The position in the table is also the index in m_margins and m_marginLabels, which
    // showMargins relies on.
    for (size_t i = 0; i < kMarginFields.size(); ++i) {
        const MarginField &field = kMarginFields[i];
        auto *spin = new QSpinBox(group);
        spin->setObjectName(QLatin1String(field.name));
        spin->setRange(-kMarginLimit, kMarginLimit);
        spin->setSuffix(QLatin1Char(' ') + GetLocalizedString(12088));
        auto *label = new QLabel(GetLocalizedString(field.labelId), group);
        // Skipping four characters drops "sedt", so sedtTopValue gets the label lblTopValue. A
        // field name in the table must keep a prefix of that length.
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(field.name + 4));
        label->setBuddy(spin);
        fields->addWidget(label, field.row, field.column);
        fields->addWidget(spin, field.row, field.column + 1);
        m_margins[i] = spin;
        m_marginLabels[i] = label;
        // One handler serves all seven fields by property name. The copied pointer stays valid
        // because it refers to a string literal.
        connect(spin, &QSpinBox::valueChanged, this, [this, property = field.property](int value) {
            editLayout([&](TTrayClockLayoutOptions &l) { l.ExternalBorder->setProperty(property, value); });
        });
    }
    row->addLayout(fields);
    row->setAlignment(fields, Qt::AlignTop);
    row->addStretch(1);
    // The margins of the other styles keep their values; the new style just decides which are
    // shown.
    connect(m_marginStyle, &QComboBox::activated, this, [this](int i) {
        editLayout([i](TTrayClockLayoutOptions &l) {
            l.ExternalBorder->BorderStyle = TTrayClockBorderOptions::TTrayClockBorderStyle(i);
        });
        showMargins();
    });
    return group;
}

// Keeps the pointers without owning the objects, which must therefore live as long as the page
// uses them. Either may be null, and the code tests for that at each use. Nothing shown is
// refreshed here.
void TFrame_TrayClockLayout::SetReferences(const options::TTrayClockDefaultOptions *defaults,
                                           const options::TTrayClockPositionOptions *position)
{
    m_defaults = defaults;
    m_position = position;
}

// The theme image, the drawer's default font and the font controls all derive from the defaults,
// so everything is filled again through showElement. The guard keeps that from counting as an
// edit; nested guards are fine, since each restores the state it found.
void TFrame_TrayClockLayout::SetDefaultOptions(const options::TTrayClockDefaultOptions *defaults)
{
    m_defaults = defaults;
    const Loading loading(*this);
    showElement();
}

// Looked up on each use for the same reason as the text page's element(): the object is replaced
// together with the schema's Current. Null until there is a private schema.
TTrayClockLayoutOptions *TFrame_TrayClockLayout::layout() const
{
    return editSchema() ? editSchema()->CurrentAs<TTrayClockLayoutOptions>() : nullptr;
}

// Null when the list has no current clock; the handlers then drop the edit.
TClockLayoutOptions *TFrame_TrayClockLayout::clock() const
{
    return qobject_cast<TClockLayoutOptions *>(m_clocks->currentItem());
}

void TFrame_TrayClockLayout::showElement()
{
    const Loading loading(*this);
    // The clock list first: it still refers to the layout that the schema just replaced.
    m_clocks->setElement(layout());
    // Hands the drawer the new layout before the preview can be drawn from the replaced one.
    // Called directly, so nothing is marked as modified.
    prepareModified();
    // Loaded here and not in paintPreview, because the preview is redrawn every second while the
    // image depends on the defaults alone.
    m_themedImage = m_defaults ? trayclock::LoadThemedClockImage(*m_defaults) : QImage();
    showCustomizeLayout();
    m_layoutItems->setCurrentIndex(liFormatString);
    showLayoutItem(liFormatString);
    showBackground();
    showMargins();
}

// The visibility is set directly because toggled is not emitted when the check state stays the
// same: an unticked box that remains unticked would otherwise leave the lower part showing.
void TFrame_TrayClockLayout::showCustomizeLayout()
{
    const bool customize = layout() && layout()->CustomizeLayout;
    const QSignalBlocker block(m_customize);
    m_customize->setChecked(customize);
    m_lower->setVisible(customize);
}

void TFrame_TrayClockLayout::showLayoutItem(LayoutItem item)
{
    m_layoutItems->setCurrentIndex(item);
    m_groups->setCurrentIndex(item);
    // Comes after the list index is set, as the button's state is judged by that index.
    updateResetButton();
}

// The clock's own font when it is customized or there are no defaults to fall back on, otherwise
// the default font; null without a clock. The result is for showing: edits go through editFont,
// which does not touch the default font.
const TFontOptions *TFrame_TrayClockLayout::shownFont() const
{
    const TClockLayoutOptions *c = clock();
    if (!c)
        return nullptr;
    if (c->Text->CustomizeFont || !m_defaults)
        return c->Text->Font;
    return m_defaults->DefaultFont;
}

// Runs when the list shows another clock and after each font edit or reset. The guard matters
// because several of these controls signal when they are set, and their handlers would turn the
// default font into a custom one. Without a clock the font controls keep what they showed.
void TFrame_TrayClockLayout::showClock()
{
    const Loading loading(*this);
    const TClockLayoutOptions *c = clock();
    m_format->setText(c ? c->FormatString : QString());
    if (const TFontOptions *font = shownFont()) {
        const QSignalBlocker blockSize(m_fontSize);
        // The match ignores case, so "sans" finds "Sans". With no match the index becomes -1, and
        // the box then shows its placeholder text.
        m_fontFace->setCurrentIndex(m_fontFace->findText(font->TypefaceName, Qt::MatchFixedString));
        // A face that is not installed is still named, greyed, rather than shown as nothing.
        m_fontFace->setPlaceholderText(font->TypefaceName);
        m_fontSize->setCurrentText(QString::number(font->FontSize));
        m_bold->setChecked(font->Bold);
        m_italic->setChecked(font->Italic);
        for (size_t i = 0; i < m_alignment.size(); ++i)
            m_alignment[i]->setChecked(int(i) == font->Alignment);
        m_textColor->setColor(ColorButton::fromArgb(font->TextColor));
    }
    updateResetButton();
}

// The fields of every style are filled, hidden ones too, so switching the style brings up the
// stored values. With a style other than the three tested below, such as bgsNone, the style list
// alone remains.
void TFrame_TrayClockLayout::showBackground()
{
    const TTrayClockLayoutOptions *l = layout();
    if (!l)
        return;
    const Loading loading(*this);
    const TTrayClockBackgroundOptions &b = *l->Background;
    // Kept as a plain number because it serves as the row of the list and is compared with the
    // enum values below.
    const int style = b.BackgroundStyle;
    m_backgroundStyle->setCurrentIndex(style);
    m_solidColor->setColor(ColorButton::fromArgb(b.SolidColor));
    m_gradientDirection->setCurrentIndex(b.GradientDirection);
    m_gradientColor1->setColor(ColorButton::fromArgb(b.GradientColor1));
    m_gradientColor2->setColor(ColorButton::fromArgb(b.GradientColor2));
    m_picturePosition->setCurrentIndex(b.PicturePosition);
    m_pictureFile->setText(b.PictureFilename);
    m_solidColor->setVisible(style == TTrayClockBackgroundOptions::bgsSolidColorFill);
    for (QWidget *w : std::initializer_list<QWidget *>{m_gradientDirection, m_gradientColor1, m_gradientColor2})
        w->setVisible(style == TTrayClockBackgroundOptions::bgsGradientFill);
    for (QWidget *w : std::initializer_list<QWidget *>{m_picturePosition, m_pictureFile, m_openPicture})
        w->setVisible(style == TTrayClockBackgroundOptions::bgsPicture);
}

// Fills all seven fields whatever the style, then shows those in its mask.
void TFrame_TrayClockLayout::showMargins()
{
    const TTrayClockLayoutOptions *l = layout();
    if (!l)
        return;
    const Loading loading(*this);
    const TTrayClockBorderOptions &border = *l->ExternalBorder;
    m_marginStyle->setCurrentIndex(border.BorderStyle);
    const unsigned shown = marginFieldsOf(border.BorderStyle);
    for (size_t i = 0; i < kMarginFields.size(); ++i) {
        m_margins[i]->setValue(border.property(kMarginFields[i].property).toInt());
        // With vertical and horizontal margins the mask is 6: for i = 1, 6 & 2 is not zero and the
        // field shows; for i = 3, 6 & 8 is zero and it hides.
        m_margins[i]->setVisible(shown & (1u << i));
        m_marginLabels[i]->setVisible(shown & (1u << i));
    }
}

// Enables the button when the shown group differs from what resetShownGroup would set, so the two
// switches must agree case by case. Background and margins are judged by style alone: a stored
// colour under bgsNone does not count. Without a clock or layout the button is off.
void TFrame_TrayClockLayout::updateResetButton()
{
    const TTrayClockLayoutOptions *l = layout();
    const TClockLayoutOptions *c = clock();
    bool differs = false;
    switch (m_layoutItems->currentIndex()) {
    case liFormatString:
        differs = c && c->FormatString != kLongTime;
        break;
    case liText:
        differs = c && c->Text->CustomizeFont;
        break;
    case liBackground:
        differs = l && l->Background->BackgroundStyle != TTrayClockBackgroundOptions::bgsNone;
        break;
    case liMargin:
        differs = l && l->ExternalBorder->BorderStyle != TTrayClockBorderOptions::bsNone;
        break;
    }
    m_reset->setEnabled(differs);
}

// Resets by flag or style and leaves the stored details in place: the gradient colours, margin
// values and picture name are there again when their style is chosen.
void TFrame_TrayClockLayout::resetShownGroup()
{
    TTrayClockLayoutOptions *l = layout();
    TClockLayoutOptions *c = clock();
    if (!l || !c)
        return;
    switch (m_layoutItems->currentIndex()) {
    case liFormatString:
        c->FormatString = kLongTime;
        break;
    case liText:
        // The clock's own font object is not cleared. With defaults present, the next font edit
        // overwrites it with the default font first.
        c->Text->CustomizeFont = false;
        c->Text->CustomizeTextColor = false;
        break;
    case liBackground:
        l->Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsNone;
        break;
    case liMargin:
        l->ExternalBorder->BorderStyle = TTrayClockBorderOptions::bsNone;
        break;
    }
    // All groups are shown again, whichever was reset. MarkModified comes last, when the options
    // have their final values, and has the drawer prepared from them before the redraw.
    showClock();
    showBackground();
    showMargins();
    MarkModified(true);
}

// The one way for font controls to change a font. If the default is 9 points regular and the user
// presses Bold, the clock first takes the 9 points and then the bold; without the copy, an old
// size left in its own font would come back.
void TFrame_TrayClockLayout::editFont(const std::function<void(TFontOptions &)> &change)
{
    TClockLayoutOptions *c = clock();
    if (loading() || !c)
        return;
    // A clock on the default font takes all of it first, so that one change keeps the rest.
    if (!c->Text->CustomizeFont && m_defaults)
        c->Text->Font->CopyFrom(*m_defaults->DefaultFont);
    change(*c->Text->Font);
    // Set after the copy, whose condition reads this flag. From here on shownFont gives the
    // clock's own font.
    c->Text->CustomizeFont = true;
    c->Text->CustomizeTextColor = true;
    // Brings the controls in line with the stored font. Its guard stops the signals this causes
    // from entering editFont again.
    showClock();
    MarkModified(true);
}

// The common path for layout edits: a call made while the controls are being filled, or without a
// layout, is dropped before change runs. The function is not kept, so callers may capture local
// values by reference.
void TFrame_TrayClockLayout::editLayout(const std::function<void(TTrayClockLayoutOptions &)> &change)
{
    TTrayClockLayoutOptions *l = layout();
    if (loading() || !l)
        return;
    change(*l);
    MarkModified(true);
}

// Runs before each redraw for an edit, so the drawer works from the edited layout. The layout and
// the default font may both be null here; paintPreview asks the drawer whether it is ready before
// using it.
void TFrame_TrayClockLayout::prepareModified()
{
    m_drawer->Prepare(layout(), m_defaults ? m_defaults->DefaultFont : nullptr);
    updateResetButton();
}

// Leaves the image untouched while the preview is off or the drawer has nothing prepared. Without
// position options a height of 0 is passed on.
void TFrame_TrayClockLayout::paintPreview(QImage &box)
{
    if (!previewEnabled() || !m_drawer->Ready())
        return;
    trayclock::PaintTrayClockPreview(box, *m_drawer, m_position ? trayclock::TrayClockHeight(*m_position) : 0,
                                     m_themedImage);
}

} // namespace quorvel::preferences
