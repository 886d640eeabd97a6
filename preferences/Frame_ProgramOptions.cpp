/*
 * Shows the program options and the preferences window's options in controls and writes each user
 * edit straight back into them. Construction creates the controls, applies the form resource,
 * fills the lists and then connects the signals; load() later supplies the two option objects.
 * While values are copied into controls, m_filling is set, so the handlers that pass through
 * editProgram or editWindow do nothing. A program edit is saved here and reported with its save
 * result, whereas a window edit is only announced by a signal. The autorun item stands apart: its
 * state is read from and set through static functions, not an option field.
 */
#include "preferences/Frame_ProgramOptions.h"

#include "dialogs/HotkeyOptionsDialog.h"
#include "options/MessageCodes.h"
#include "options/ProgramOptions.h"
#include "platform/desktop/LayerSurface.h"
#include "preferences/LogCategory.h"
#include "preferences/PageWidgets.h"
#include "preferences/UserDialogs.h"
#include "strings/Localization.h"
#include "update/UpdateCheck.h"
#include "widgets/ComponentLocalization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvel::preferences {

using actions::kProgramActions;
using options::TPreferencesWindowOptions;
using options::TProgramOptions;

namespace {

const QString kFormName = QStringLiteral("Frame_ProgramOptions");
constexpr int kAutorunFailedId = 21030;
constexpr int kHotkeysOnWaylandId = 21091;
constexpr int kNoLayerShellGnomeId = 21092;
constexpr int kNoLayerShellId = 21093;

// A note in the page's full width that wraps; shown only where text is not empty.
QLabel *note(const char *objectName, const QString &text, QWidget *parent)
{
    // Visibility is settled here, once, from the text passed in; a later setText would not reveal
    // a hidden note. A hidden label takes no height in the grid.
    auto *label = named<QLabel>(objectName, parent);
    label->setWordWrap(true);
    label->setText(text);
    label->setVisible(!text.isEmpty());
    return label;
}

// What shows the clock where the floating clock cannot (a Wayland compositor without a
// layer shell); empty where it shows.
QString floatingClockNote()
{
    // The switch has no default, so a compiler can warn when an enumerator is added. The break
    // leads to the empty string, which note() turns into a hidden label.
    switch (platform::whatShowsTheClockInstead()) {
    case platform::ClockInstead::GnomeExtension: return text(kNoLayerShellGnomeId);
    case platform::ClockInstead::PanelOrTray: return text(kNoLayerShellId);
    case platform::ClockInstead::FloatingClockShows: break;
    }
    return {};
}
// "Automatic", "Always", "Never", in the order of TFloatingClock.
constexpr int kFloatingClockModeIds[] = {21032, 21033, 21034};

// A label for field, named after its component, in the grid's first column.
QLabel *addRow(QGridLayout *grid, int row, const char *labelName, QWidget *field, QWidget *parent, int span = 1)
{
    // The label gets no text here, only its name. The buddy link lets the label's mnemonic move
    // focus to the field. span counts columns from column 1, so 2 covers columns 1 and 2, and the
    // label is returned for callers that must enable or disable it along with the field.
    auto *label = named<QLabel>(labelName, parent);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1, 1, span);
    return label;
}

} // namespace

// Rows are added in enum order because the handlers cast a row index straight back to the enum:
// row 2 of cbFloatingClock is stored as value 2 of TFloatingClock. Reordering the ids would
// silently change what a choice means.
TFrame_ProgramOptions::TFrame_ProgramOptions(const PreferencesContext &context, QWidget *parent)
    : PreferencesPage(PageId::Program, context, parent)
{
    setObjectName(kFormName);
    buildControls();
    widgets::ApplyFormResource(this, kFormName);
    for (const int id : kFloatingClockModeIds)
        m_floatingClock->addItem(text(id));
    // The action names, in ordinal order; the hotkey list has no "Do Nothing".
    for (const auto &info : kProgramActions) {
        // The click lists hold every action, so row equals ordinal; the hotkey list skips
        // paNoAction and runs one behind. The action with ordinal 3 is row 3 in the click lists
        // and row 2 in the hotkey list, which editHotkey evens out by adding 1.
        const QString name = text(info.nameStringId);
        m_singleClick->addItem(name);
        m_doubleClick->addItem(name);
        if (info.action != actions::paNoAction)
            m_hotkeyActions->addItem(name);
    }
    // A list without a current row would report -1, which editHotkey would turn into ordinal 0,
    // the action left out of this list.
    m_hotkeyActions->setCurrentIndex(0);
    buildLanguageList();
    connectControls();
}

TFrame_ProgramOptions::~TFrame_ProgramOptions() = default;

// row advances with the last widget placed on a line: where two calls share a line, as with the
// language list and its button, the first passes row and the second row++. A new widget must keep
// to this or the lines overlap.
void TFrame_ProgramOptions::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // Column 1, which holds the fields, takes the spare width, so the labels and buttons keep
    // their own size.
    grid->setColumnStretch(1, 1);
    int row = 0;
    grid->addWidget(heading("xlblGeneral", this), row++, 0, 1, 4);
    m_languages = named<QComboBox>("cbLanguages", this);
    m_updateLanguages = named<QPushButton>("btnUpdateLanguagesList", this);
    addRow(grid, row, "lblLanguages", m_languages, this);
    grid->addWidget(m_updateLanguages, row++, 2);
    auto *menu = named<QMenu>("pmMoreOptions", this);
    m_loadOnStartup = checkItem(menu, "miLoadOnStartup");
    m_saveWindowState = checkItem(menu, "miSaveThisWindowState");
    m_showImages = checkItem(menu, "miShowImagesInSideMenu");
    grid->addWidget(menuButton("btnMoreOptions", menu, this), row++, 1, Qt::AlignLeft);
    grid->addWidget(note("lblFloatingClockNote", floatingClockNote(), this), row++, 0, 1, 4);
    m_floatingClock = named<QComboBox>("cbFloatingClock", this);
    addRow(grid, row++, "lblFloatingClock", m_floatingClock, this);

    grid->addWidget(heading("xlblMouseSettings", this), row++, 0, 1, 4);
    m_singleClick = named<QComboBox>("cbSingleClickActions", this);
    m_doubleClick = named<QComboBox>("cbDoubleClickActions", this);
    addRow(grid, row++, "lblSingleClickAction", m_singleClick, this);
    addRow(grid, row++, "lblDoubleClickAction", m_doubleClick, this);

    grid->addWidget(heading("xlblSystemWideHotkeys", this), row++, 0, 1, 4);
    m_hotkeyActions = named<QComboBox>("cbHotkeyActions", this);
    m_editHotkey = named<QPushButton>("btnEditHotkey", this);
    addRow(grid, row, "lblHotkeyAction", m_hotkeyActions, this);
    grid->addWidget(m_editHotkey, row++, 2);
    // Key grabs of X11 reach no Wayland client: there the compositor binds the keys.
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // An unset variable and an empty one both count as no Wayland session and leave the note
    // hidden.
    grid->addWidget(note("lblHotkeysOnWayland", wayland ? text(kHotkeysOnWaylandId) : QString(), this), row++, 0, 1, 4);

    grid->addWidget(heading("xlblWebUpdates", this), row++, 0, 1, 4);
    m_checkAtStartup = named<QCheckBox>("chbCheckForUpdatesAtStartup", this);
    m_useProxy = named<QCheckBox>("chbUseHTTPProxy", this);
    grid->addWidget(m_checkAtStartup, row++, 0, 1, 3);
    // Without the check the stored choice stays as it is, only unseen.
    m_checkAtStartup->setVisible(update::updateCheckBuiltIn());
    grid->addWidget(m_useProxy, row++, 0, 1, 3);
    m_proxyServer = named<QLineEdit>("edtHTTPProxyServer", this);
    m_proxyPort = named<QLineEdit>("edtHTTPProxyPort", this);
    QLabel *serverLabel = addRow(grid, row++, "lblHTTPProxyServer", m_proxyServer, this, 2);
    QLabel *portLabel = addRow(grid, row++, "lblHTTPProxyPort", m_proxyPort, this);
    // The labels are in the list too, so that they grey out together with their fields.
    m_proxyFields = {serverLabel, m_proxyServer, portLabel, m_proxyPort};
    layout->addLayout(grid);
    layout->addStretch(1);
}

// The signals differ in whether code can trigger them. QComboBox::activated, QAction::triggered
// and QLineEdit::textEdited come from the user only, but QCheckBox::toggled also fires on
// setChecked; without the m_filling test in editProgram, merely showing the options would save
// them.
void TFrame_ProgramOptions::connectControls()
{
    connect(m_languages, &QComboBox::activated, this, [this](int index) {
        // Row 0 stands for the default language and is stored as an empty name; other rows store
        // their own text, which fill() later looks up.
        const QString language = index <= 0 ? QString() : m_languages->itemText(index);
        editProgram([&](TProgramOptions &o) { o.LanguageFile = language; });
    });
    connect(m_updateLanguages, &QPushButton::clicked, this, [this] {
        // Rebuilding clears the list and with it the chosen row, so fill() must follow to show the
        // stored language again.
        buildLanguageList();
        fill();
    });
    connect(m_floatingClock, &QComboBox::activated, this, [this](int index) {
        editProgram([&](TProgramOptions &o) {
            o.AdditionalProgramOptions->FloatingClock = options::TAdditionalProgramOptions::TFloatingClock(index);
        });
    });
    connect(m_singleClick, &QComboBox::activated, this, [this](int index) {
        editProgram([&](TProgramOptions &o) { o.SingleClickAction = TProgramAction(index); });
    });
    connect(m_doubleClick, &QComboBox::activated, this, [this](int index) {
        editProgram([&](TProgramOptions &o) { o.DoubleClickAction = TProgramAction(index); });
    });
    connect(m_editHotkey, &QPushButton::clicked, this, &TFrame_ProgramOptions::editHotkey);
    connect(m_checkAtStartup, &QCheckBox::toggled, this, [this](bool on) {
        editProgram([&](TProgramOptions &o) { o.WebUpdateOptions->CheckForUpdatesAtStartup = on; });
    });
    connect(m_useProxy, &QCheckBox::toggled, this, [this](bool on) {
        // Runs outside editProgram, so the fields follow the check box even while filling or with
        // no options bound.
        updateProxyFields();
        editProgram([&](TProgramOptions &o) { o.WebUpdateOptions->UseHTTPProxy = on; });
    });
    connect(m_proxyServer, &QLineEdit::textEdited, this, [this](const QString &server) {
        editProgram([&](TProgramOptions &o) { o.WebUpdateOptions->HTTPProxyServer = server; });
    });
    bindPortField(m_proxyPort, [this] { return int(m_program->WebUpdateOptions->HTTPProxyPort); }, [this](int port) {
        editProgram([&](TProgramOptions &o) { o.WebUpdateOptions->HTTPProxyPort = port; });
    });
    connect(m_loadOnStartup, &QAction::triggered, this, &TFrame_ProgramOptions::setAutorun);
    connect(m_saveWindowState, &QAction::triggered, this, [this](bool on) {
        editWindow([&](TPreferencesWindowOptions &o) { o.SetRememberWindowState(on); });
    });
    connect(m_showImages, &QAction::triggered, this, [this](bool on) {
        editWindow([&](TPreferencesWindowOptions &o) { o.ShowImagesInSideMenu = on; });
    });
}

void TFrame_ProgramOptions::load()
{
    SetProgramOptions(context().program);
    SetWindowOptions(context().windowOptions);
}

// With null, fill() returns at once: the controls keep what they showed, and editProgram ignores
// edits until options are bound.
void TFrame_ProgramOptions::SetProgramOptions(TProgramOptions *options)
{
    m_program = options;
    fill();
}

// With null, both items show as unchecked and editWindow drops any edit.
void TFrame_ProgramOptions::SetWindowOptions(TPreferencesWindowOptions *options)
{
    m_window = options;
    m_filling = true;
    m_saveWindowState->setChecked(m_window && m_window->RememberWindowState());
    m_showImages->setChecked(m_window && m_window->ShowImagesInSideMenu);
    m_filling = false;
}

void TFrame_ProgramOptions::buildLanguageList()
{
    m_languages->clear();
    m_languages->addItems(strings::LanguageList());
}

void TFrame_ProgramOptions::fill()
{
    if (!m_program)
        return;
    // From here to the reset, toggled signals from the check boxes must not reach the options.
    m_filling = true;
    const TProgramOptions &o = *m_program;
    // A language whose file is gone shows the default one; the option keeps its name.
    const int language = o.LanguageFile.isEmpty() ? -1 : m_languages->findText(o.LanguageFile, Qt::MatchExactly);
    // An empty name gives -1 without a search, and an unknown one gives -1 from findText; both end
    // at row 0.
    m_languages->setCurrentIndex(language > 0 ? language : 0);
    // Asked afresh on each fill, since autorun can be changed outside the program.
    m_loadOnStartup->setChecked(TProgramOptions::IsAutorunEnabled());
    m_floatingClock->setCurrentIndex(int(o.AdditionalProgramOptions->FloatingClock));
    m_singleClick->setCurrentIndex(int(o.SingleClickAction));
    m_doubleClick->setCurrentIndex(int(o.DoubleClickAction));
    m_checkAtStartup->setChecked(o.WebUpdateOptions->CheckForUpdatesAtStartup);
    m_useProxy->setChecked(o.WebUpdateOptions->UseHTTPProxy);
    m_proxyServer->setText(o.WebUpdateOptions->HTTPProxyServer);
    m_proxyPort->setText(QString::number(o.WebUpdateOptions->HTTPProxyPort));
    // Needed although toggled calls it as well: setChecked emits nothing when the state stays the
    // same, for example unchecked on the first fill.
    updateProxyFields();
    m_filling = false;
}

void TFrame_ProgramOptions::updateProxyFields()
{
    for (QWidget *w : m_proxyFields)
        w->setEnabled(m_useProxy->isChecked());
}

// The change runs before this returns, so callers may capture local variables by reference. It is
// not run at all while filling or without options.
void TFrame_ProgramOptions::editProgram(const std::function<void(TProgramOptions &)> &change)
{
    if (m_filling || !m_program)
        return;
    change(*m_program);
    savedProgramOptions();
}

// Callers must have checked m_program. A failed save is passed on in the outcome and the edit is
// not rolled back, so the options in memory keep the new value.
void TFrame_ProgramOptions::savedProgramOptions()
{
    emit appliedAtOnce(ApplyOutcome{true, m_program->Save()});
}

// Unlike editProgram this saves nothing itself; storing the window options is left to whoever
// handles the signal.
void TFrame_ProgramOptions::editWindow(const std::function<void(TPreferencesWindowOptions &)> &change)
{
    if (m_filling || !m_window)
        return;
    change(*m_window);
    emit windowOptionsChanged();
}

void TFrame_ProgramOptions::editHotkey()
{
    if (!m_program)
        return;
    // The program installs the dialog at start; a host that did not still gets it here.
    if (!m_program->hotkeyEditor)
        dialogs::installHotkeyEditor(*m_program);
    // Row 0 is the action with ordinal 1, because the list leaves out paNoAction.
    const auto action = TProgramAction(m_hotkeyActions->currentIndex() + 1);
    // Bypasses editProgram because the editor makes the change itself; only a true result leads to
    // a save.
    if (m_program->EditHotkey(action))
        savedProgramOptions();
}

// Needs no bound options. A failure goes to the dialogs of the context if there are any, otherwise
// to the log.
void TFrame_ProgramOptions::setAutorun(bool on)
{
    if (m_filling)
        return;
    const platform::AutorunResult result = TProgramOptions::SetAutorun(on);
    if (!result.ok() && context().dialogs)
        context().dialogs->showError(this, strings::FormatLocalized(kAutorunFailedId, result.message));
    else if (!result.ok())
        qCWarning(lcPreferences).noquote() << result.message;
    // The item shows what the desktop now has, never what was only asked for.
    m_filling = true;
    // After a failed attempt to switch on, the click has already checked the item; rereading the
    // state unchecks it if autorun is still off.
    m_loadOnStartup->setChecked(TProgramOptions::IsAutorunEnabled());
    m_filling = false;
}

} // namespace quorvel::preferences
