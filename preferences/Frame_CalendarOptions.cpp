/*
 * Shows and edits the calendar settings of the current schema, with a preview of the current
 * month. The constructor builds the controls, connects them and finally hands over the schema.
 * User changes pass through edit(), which alters the schema's current options and marks them
 * modified; prepareModified() gives these options to the drawer that paints the preview. In the
 * other direction, showElement() and fillElement() load the controls, and the loading() state
 * keeps that from counting as an edit. One row of controls serves all calendar elements, with
 * m_element telling which one it shows.
 */
#include "preferences/Frame_CalendarOptions.h"

#include "calendar/CalendarColors.h"
#include "platform/desktop/SystemAppearance.h"
#include "preferences/ColorButton.h"
#include "preferences/Form_EventSources.h"
#include "preferences/PageWidgets.h"
#include "preferences/PreviewBox.h"
#include "trayclock/FontFamilies.h"
#include "widgets/ComponentLocalization.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QPainter>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quorvel::preferences {

using options::TCalendarOptions;
using options::TCalendarSchema;
using options::TMonthCalElementOptions;
using options::TMonthCalOptions;
using options::TZintOptions;

namespace {

const QString kFormName = QStringLiteral("Frame_CalendarOptions");
constexpr int kElementColorId = 14018;
// Monday is index 0, and the same index is cast to TDayOfTheWeek and shifted into a day bit
// further down. Changing the order would attach the menu items to the wrong days.
constexpr const char *kDayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Builds the object name of a day's menu item: ("miHighlight", 2) gives "miHighlightWednesday".
QByteArray dayItemName(const char *prefix, int day) { return QByteArray(prefix) + kDayNames[day]; }

// Rounded to nearest, halves to even.
int halfOf(int freeSpace) { return int(std::nearbyint(freeSpace / 2.0)); }

} // namespace

// The order matters. The controls must exist before the form resource is applied to them, and the
// font list, the handlers and the painter are in place before SetSchema brings in the options to
// show.
TFrame_CalendarOptions::TFrame_CalendarOptions(const PreferencesContext &context, QWidget *parent)
    : SchemaPage(PageId::Calendar, context, context.calendar, parent)
{
    setObjectName(kFormName);
    buildControls();
    widgets::ApplyFormResource(this, kFormName);
    QStringList faces;
    trayclock::ListFontFamilies(trayclock::ffDeviceFonts | trayclock::ffRasterFonts | trayclock::ffTrueTypeFonts
                                    | trayclock::ffNoVerticalFonts,
                                &faces);
    m_face->addItems(faces);
    connectControls();
    m_preview->setPainter([this](QImage &box) { paintPreview(box, QDate::currentDate()); });
    SetSchema(context.calendar);
}

TFrame_CalendarOptions::~TFrame_CalendarOptions() = default;

// Gives write access to the schema's own options although the method is const. It dereferences the
// current schema, so editSchema() must not be null; edit() and prepareModified() check that first.
TCalendarOptions &TFrame_CalendarOptions::edited() const
{
    return *editSchema()->CurrentAs<TCalendarOptions>();
}

// Draws nothing until the drawer has been prepared. The date comes in as a parameter, so the
// painting does not depend on the clock.
void TFrame_CalendarOptions::paintPreview(QImage &box, const QDate &today)
{
    if (!previewEnabled() || !m_drawer.Ready())
        return;
    const TMonthCalElementOptions &background = *m_drawer.Options().BackgroundElement;
    if (background.Visible)
        box.fill(platform::colorFromValue(background.Color));
    const QSize month = m_drawer.GetMonthSize(today.year(), today.month());
    const QSize size = boxSize(box);
    QPainter g(&box);
    // Centres the month, the vertical offset before the horizontal one. With 51 pixels free, half
    // is 25.5 and becomes 26; with 49 free, 24.5 becomes 24. A month larger than the box gives a
    // negative offset and is cut off on both sides.
    m_drawer.DrawMonth(today.year(), today.month(), today, 0, halfOf(size.height() - month.height()),
                       halfOf(size.width() - month.width()), g);
}

void TFrame_CalendarOptions::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(schemaBar());

    auto *grid = new QGridLayout;
    grid->setColumnStretch(3, 1);
    m_type = named<QComboBox>("cbCalendarType", this);
    grid->addWidget(m_type, 0, 0, 1, 2);
    // The label and both spin boxes sit in one panel, so a single setVisible() call shows or hides
    // them together for the custom calendar type.
    m_addMonths = named<QWidget>("pnlAddMonths", this);
    auto *addRow = new QHBoxLayout(m_addMonths);
    addRow->setContentsMargins(0, 0, 0, 0);
    auto *addLabel = named<QLabel>("lblAddMonths", m_addMonths);
    m_before = named<QSpinBox>("sedtAddMonthsBefore", m_addMonths);
    m_after = named<QSpinBox>("sedtAddMonthsAfter", m_addMonths);
    // The upper bound of 23 also keeps the values well inside the uchar they are stored as.
    for (QSpinBox *s : {m_before, m_after})
        s->setRange(0, 23);
    addLabel->setBuddy(m_before);
    addRow->addWidget(addLabel);
    addRow->addWidget(m_before);
    addRow->addWidget(m_after);
    grid->addWidget(m_addMonths, 0, 2, 1, 2, Qt::AlignLeft);

    auto *inRowLabel = named<QLabel>("lblMonthsInRow", this);
    m_inRow = named<QSpinBox>("sedtMonthsInRow", this);
    m_inRow->setRange(1, 6);
    inRowLabel->setBuddy(m_inRow);
    grid->addWidget(inRowLabel, 1, 0);
    grid->addWidget(m_inRow, 1, 1);
    auto *menu = named<QMenu>("pmMoreOptions", this);
    buildMoreOptionsMenu(menu);
    grid->addWidget(menuButton("btnMoreOptions", menu, this), 1, 2, Qt::AlignLeft);
    // The event sources are no part of a preset: their dialog stores them itself.
    auto *sources = named<QPushButton>("btnEventSources", this);
    // The result is not needed here: a change to the sources must not mark the schema as modified.
    connect(sources, &QPushButton::clicked, this, [this] { EditEventSources(context().dialogs, this); });
    grid->addWidget(sources, 1, 3, Qt::AlignLeft);
    layout->addLayout(grid);

    m_preview = new PreviewBox(this);
    setPreviewBox(m_preview, false);
    m_preview->setMinimumSize(200, 150);
    layout->addWidget(previewPanel(m_preview, this), 1);

    auto *fontRow = new QHBoxLayout;
    auto *faceLabel = named<QLabel>("lblFontface", this);
    m_face = named<QComboBox>("cbFontface", this);
    m_size = named<QComboBox>("cbFontSize", this);
    fillFontSizes(m_size, calendar::kMaxFontPoints, [this] { return int(edited().MonthCalendar->Font->FontSize); });
    faceLabel->setBuddy(m_face);
    m_bold = named<QToolButton>("btnBold", this);
    m_italic = named<QToolButton>("btnItalic", this);
    // Strong focus lets these buttons be reached with the Tab key as well as by clicking.
    for (QToolButton *b : {m_bold, m_italic}) {
        b->setCheckable(true);
        b->setFocusPolicy(Qt::StrongFocus);
    }
    QFont bold = m_bold->font();
    bold.setBold(true);
    m_bold->setFont(bold);
    QFont italic = m_italic->font();
    italic.setItalic(true);
    m_italic->setFont(italic);
    fontRow->addWidget(faceLabel);
    fontRow->addWidget(m_face, 1);
    fontRow->addWidget(m_size);
    fontRow->addWidget(m_bold);
    fontRow->addWidget(m_italic);
    layout->addLayout(fontRow);

    auto *elementRow = new QHBoxLayout;
    m_elements = named<QComboBox>("cbCalendarElements", this);
    m_visible = named<QToolButton>("btnElementVisible", this);
    m_visible->setCheckable(true);
    m_visible->setFocusPolicy(Qt::StrongFocus);
    m_color = new ColorButton("btnElementColor", kElementColorId, context().dialogs, this);
    elementRow->addWidget(m_elements, 1);
    elementRow->addWidget(m_visible);
    elementRow->addWidget(m_color);
    layout->addLayout(elementRow);
    m_fromTheme = named<QCheckBox>("chkColorsFromTheme", this);
    layout->addWidget(m_fromTheme);
}

// The submenus are created without captions and carry only object names; the form resource is
// applied after they are built. The layout and week start items belong to action groups, so only
// one of each is checked at a time, while the highlight items have no group and can be combined
// freely.
void TFrame_CalendarOptions::buildMoreOptionsMenu(QMenu *menu)
{
    m_markToday = checkItem(menu, "miMarkToday");
    QMenu *layouts = menu->addMenu(QString());
    layouts->setObjectName(QStringLiteral("miWeeksLayout"));
    auto *layoutGroup = new QActionGroup(layouts);
    m_layouts[0] = checkItem(layouts, "miWeeksLayoutHorizontal", layoutGroup);
    m_layouts[1] = checkItem(layouts, "miWeeksLayoutVertical", layoutGroup);
    QMenu *highlight = menu->addMenu(QString());
    highlight->setObjectName(QStringLiteral("miHighlightDays"));
    QMenu *start = menu->addMenu(QString());
    start->setObjectName(QStringLiteral("miWeekStartsOn"));
    auto *startGroup = new QActionGroup(start);
    for (int day = 0; day < 7; ++day) {
        m_highlight[day] = checkItem(highlight, dayItemName("miHighlight", day));
        m_weekStart[day] = checkItem(start, dayItemName("miWeekStartsOn", day), startGroup);
    }
}

// Spin boxes, check boxes and toggle buttons also signal when code sets them, so their handlers
// rely on edit() doing nothing during loading. The activated and triggered signals come from the
// user alone.
void TFrame_CalendarOptions::connectControls()
{
    // The list index is stored directly as the enum value, so the entries of the box must keep the
    // order of TMonthsInCalOptions. The panel is switched here as well because an edit does not
    // reload the controls.
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        m_addMonths->setVisible(index == TCalendarOptions::micCustom);
        edit([&](TCalendarOptions &o) { o.MonthsInCal = TCalendarOptions::TMonthsInCalOptions(index); });
    });
    connect(m_before, &QSpinBox::valueChanged, this,
            [this](int n) { edit([&](TCalendarOptions &o) { o.MonthsBefore = uchar(n); }); });
    connect(m_after, &QSpinBox::valueChanged, this,
            [this](int n) { edit([&](TCalendarOptions &o) { o.MonthsAfter = uchar(n); }); });
    connect(m_inRow, &QSpinBox::valueChanged, this,
            [this](int n) { edit([&](TCalendarOptions &o) { o.MonthsInDisplayRow = ushort(n); }); });
    connect(m_markToday, &QAction::triggered, this,
            [this](bool on) { edit([&](TCalendarOptions &o) { o.MonthCalendar->MarkToday = on; }); });
    // The array index is the stored layout value: 0 for the horizontal item, 1 for the vertical
    // one.
    for (int i = 0; i < 2; ++i)
        connect(m_layouts[i], &QAction::triggered, this, [this, i] {
            edit([&](TCalendarOptions &o) { o.MonthCalendar->WeeksLayout = TMonthCalOptions::TMonthCalWeeksLayout(i); });
        });
    for (int day = 0; day < 7; ++day) {
        connect(m_highlight[day], &QAction::triggered, this, [this, day](bool on) {
            edit([&](TCalendarOptions &o) {
                // Each day has its own bit, so switching one leaves the others alone: Monday is 1
                // << 0 = 1, Wednesday 1 << 2 = 4.
                o.MonthCalendar->HighlightedDays.setFlag(TMonthCalOptions::TDayOfTheWeekBit(1 << day), on);
            });
        });
        connect(m_weekStart[day], &QAction::triggered, this, [this, day] {
            edit([&](TCalendarOptions &o) { o.MonthCalendar->WeekStartsOn = TMonthCalOptions::TDayOfTheWeek(day); });
        });
    }
    connect(m_face, &QComboBox::activated, this, [this](int index) {
        const QString face = m_face->itemText(index);
        edit([&](TCalendarOptions &o) { o.MonthCalendar->Font->TypefaceName = face; });
    });
    // This fires on every keystroke, so half-typed input is normal. Text such as "12pt", a
    // negative number or an empty field fails the conversion and changes nothing.
    connect(m_size, &QComboBox::currentTextChanged, this, [this](const QString &size) {
        bool ok = false;
        const uint points = size.trimmed().toUInt(&ok, 10);
        // Not a number, or no size the drawer draws at: the size stays.
        if (ok && points >= uint(calendar::kMinFontPoints) && points <= uint(calendar::kMaxFontPoints))
            edit([&](TCalendarOptions &o) { o.MonthCalendar->Font->FontSize = ushort(points); });
    });
    connect(m_bold, &QToolButton::toggled, this,
            [this](bool on) { edit([&](TCalendarOptions &o) { o.MonthCalendar->Font->Bold = on; }); });
    connect(m_italic, &QToolButton::toggled, this,
            [this](bool on) { edit([&](TCalendarOptions &o) { o.MonthCalendar->Font->Italic = on; }); });
    // Choosing another element only changes what the row shows and is no edit. The loading guard
    // keeps the setChecked() calls in fillElement() from writing one element's state back as a
    // change.
    connect(m_elements, &QComboBox::activated, this, [this](int index) {
        m_element = index;
        const Loading loading(*this);
        fillElement();
    });
    connect(m_visible, &QToolButton::toggled, this, [this](bool on) {
        edit([&](TCalendarOptions &) { element(m_element)->Visible = on; });
    });
    connect(m_color, &ColorButton::colorChosen, this, [this](const QColor &c) {
        edit([&](TCalendarOptions &o) {
            // A colour of one's own: the theme's colours become the stored ones, so that only
            // the chosen element looks different, and from now on the stored colours paint.
            calendar::ApplyThemeColors(*o.MonthCalendar, QGuiApplication::palette());
            // The flag is cleared after the theme's colours were copied, and the chosen colour is
            // written last so that the copied ones cannot replace it.
            o.MonthCalendar->ColorsFromTheme = false;
            element(m_element)->Color = ColorButton::toArgb(c);
        });
        // The edit above must be finished before this guard is made, since edit() refuses to work
        // while loading. The reload then clears the theme box and shows the new colour.
        const Loading loading(*this);
        fillElement();
    });
    // fillElement() sets this very box, so the handler can be entered again from inside it. The
    // early return stops that second pass from reloading the row once more.
    connect(m_fromTheme, &QCheckBox::toggled, this, [this](bool on) {
        if (loading())
            return;
        edit([&](TCalendarOptions &o) { o.MonthCalendar->ColorsFromTheme = on; });
        const Loading loading(*this);
        fillElement();
    });
}

TMonthCalElementOptions *TFrame_CalendarOptions::element(int index) const
{
    return elementOf(*edited().MonthCalendar, index);
}

// The positions must agree with the entries of the element box and with the ce constants, because
// the index comes straight from that box. An index outside the table, such as -1, falls back to
// the base element, so the result does not depend on the caller checking it. Being independent of
// the page's own options, it also works on the temporary copy in fillElement().
TMonthCalElementOptions *TFrame_CalendarOptions::elementOf(const TMonthCalOptions &m, int index)
{
    TMonthCalElementOptions *const elements[] = {m.BaseElements,       m.HighlightElements, m.LastMonthElements,
                                                 m.TodayElement,       m.CaptionElement,    m.WeekNumberElements,
                                                 m.DayNameElements,    m.BackgroundElement};
    return index >= 0 && index < int(std::size(elements)) ? elements[index] : elements[0];
}

bool TFrame_CalendarOptions::visibleEditable(int index)
{
    // The days of the month and today are always drawn.
    return index != ceBase && index != ceHighlight && index != ceToday;
}

// Hands the current month options to the drawer, which paintPreview() then uses. Without a schema
// there is nothing to prepare, and edited() could not be called.
void TFrame_CalendarOptions::prepareModified()
{
    if (editSchema())
        m_drawer.Prepare(edited().MonthCalendar);
}

// Loads all controls from the current options. Several of the setters fire the signals wired in
// connectControls(), so this has to run while loading() is true, or showing a schema would mark it
// modified.
void TFrame_CalendarOptions::showElement()
{
    const TCalendarOptions &o = edited();
    const TMonthCalOptions &m = *o.MonthCalendar;
    m_type->setCurrentIndex(int(o.MonthsInCal));
    m_addMonths->setVisible(o.MonthsInCal == TCalendarOptions::micCustom);
    m_before->setValue(o.MonthsBefore);
    m_after->setValue(o.MonthsAfter);
    m_inRow->setValue(o.MonthsInDisplayRow);
    m_markToday->setChecked(m.MarkToday);
    // Any stored value other than 1 is shown as the first layout, which also keeps the index
    // inside the two-item array.
    m_layouts[int(m.WeeksLayout) == 1 ? 1 : 0]->setChecked(true);
    for (int day = 0; day < 7; ++day) {
        m_highlight[day]->setChecked(m.HighlightedDays.testFlag(TMonthCalOptions::TDayOfTheWeekBit(1 << day)));
        m_weekStart[day]->setChecked(int(m.WeekStartsOn) == day);
    }
    // A typeface that is not in the list gives index -1, so nothing is selected; the stored name
    // stays until the user picks another.
    m_face->setCurrentIndex(m_face->findText(m.Font->TypefaceName, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // A size that is no entry is still shown as it is stored.
    const QString size = QString::number(m.Font->FontSize);
    if (const int entry = m_size->findText(size, Qt::MatchExactly); entry >= 0)
        m_size->setCurrentIndex(entry);
    else
        m_size->setCurrentText(size);
    m_bold->setChecked(m.Font->Bold);
    m_italic->setChecked(m.Font->Italic);
    // Each load starts again at the base element, and m_element must change together with the box,
    // as the handlers write to the element it names.
    m_element = ceBase;
    m_elements->setCurrentIndex(ceBase);
    fillElement();
}

// Shows visibility and colour of the element in m_element. It sets checkable controls whose
// handlers edit the options, so callers hold a loading guard around it.
void TFrame_CalendarOptions::fillElement()
{
    const TMonthCalElementOptions *e = element(m_element);
    m_visible->setEnabled(visibleEditable(m_element));
    m_visible->setChecked(e->Visible);
    m_fromTheme->setChecked(edited().MonthCalendar->ColorsFromTheme);
    // The colour that paints: the theme's while the block takes its colours from it.
    const auto painted = TZintOptions::Create<TMonthCalOptions>();
    // The theme's colours are applied to a throwaway copy. Applied to the edited options, they
    // would overwrite the user's stored colours merely because an element was shown.
    painted->CopyFrom(*edited().MonthCalendar);
    calendar::ApplyThemeColors(*painted, QGuiApplication::palette());
    m_color->setColor(ColorButton::fromArgb(elementOf(*painted, m_element)->Color));
}

// The one way by which the controls on this page change the options. While controls are being
// loaded, or without a schema, the change is dropped whole; otherwise it is made first and marked
// afterwards, so whatever reacts to the mark finds the new values.
void TFrame_CalendarOptions::edit(const std::function<void(TCalendarOptions &)> &change)
{
    if (loading() || !editSchema())
        return;
    change(edited());
    MarkModified(true);
}

} // namespace quorvel::preferences
