/*
 * Edits the list of event sources on a private copy and lets the user try it before accepting. The
 * selected list row is the index of the source shown in the fields. Field handlers write to that
 * source through editCurrent(), while showSource() loads the fields with m_filling set, so that
 * signals from its own changes are not taken for edits. Refresh loads the unsaved copy into the
 * dialog's own calendar and reports the problems found. EditEventSources() ties this to storage:
 * it loads the sources, runs the dialog and saves the copy only after it was accepted.
 */
#include "preferences/Form_EventSources.h"

#include "calendar/CalendarDayEvents.h"
#include "calendar/CalendarWindow.h"
#include "options/ProgramOptions.h"
#include "preferences/ColorButton.h"
#include "preferences/DialogButtons.h"
#include "preferences/PageWidgets.h"
#include "preferences/UserDialogs.h"
#include "settings/SettingsRoot.h"
#include "widgets/ComponentLocalization.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel::preferences {

using options::TEventSourceOptions;
using options::TEventSourcesOptions;
using options::TZintOptions;

namespace {
constexpr int kColorCaptionId = 14029;
constexpr int kNewSourceId = 14032;
constexpr int kFileFilterId = 14033;
constexpr int kCannotSaveId = 14034;
constexpr int kRefreshedId = 14035;

// A source without a name is listed by its location; one with neither gives a blank row.
QString entryText(const TEventSourceOptions &s)
{
    return s.SourceName.isEmpty() ? s.Location : s.SourceName;
}
} // namespace

TForm_EventSources::TForm_EventSources(const TEventSourcesOptions &sources, UserDialogs *dialogs, QWidget *parent)
    : QDialog(parent), m_copy(TZintOptions::Create<TEventSourcesOptions>()), m_dialogs(dialogs)
{
    // Has to come before ApplyFormResource(), which is handed this name.
    setObjectName(QStringLiteral("Form_EventSources"));
    setModal(true);
    m_copy->CopyFrom(sources);
    buildControls();
    widgets::ApplyFormResource(this, objectName());
    setMinimumWidth(420);
    connectControls();
    // Row -1 stands for no selection: an empty list starts with the fields blank and disabled.
    fillList(m_copy->Count() > 0 ? 0 : -1);
}

TForm_EventSources::~TForm_EventSources() = default;

void TForm_EventSources::buildControls()
{
    m_list = named<QListWidget>("lbEventSources", this);
    m_add = named<QPushButton>("btnAddEventSource", this);
    m_remove = named<QPushButton>("btnRemoveEventSource", this);
    auto *listButtons = new QVBoxLayout;
    listButtons->addWidget(m_add);
    listButtons->addWidget(m_remove);
    listButtons->addStretch(1);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(m_list, 1);
    listRow->addLayout(listButtons);

    auto *form = new QFormLayout;
    m_name = named<QLineEdit>("edtSourceName", this);
    m_location = named<QLineEdit>("edtSourceLocation", this);
    m_browse = named<QPushButton>("btnBrowseSource", this);
    m_color = new ColorButton("btnSourceColor", kColorCaptionId, m_dialogs, this);
    m_holidays = named<QCheckBox>("chbSourceHolidays", this);
    auto *nameLabel = named<QLabel>("lblSourceName", this);
    nameLabel->setBuddy(m_name);
    auto *locationLabel = named<QLabel>("lblSourceLocation", this);
    locationLabel->setBuddy(m_location);
    auto *locationRow = new QHBoxLayout;
    locationRow->addWidget(m_location, 1);
    locationRow->addWidget(m_browse);
    auto *lookRow = new QHBoxLayout;
    lookRow->addWidget(m_color);
    lookRow->addWidget(m_holidays, 1);
    form->addRow(nameLabel, m_name);
    form->addRow(locationLabel, locationRow);
    form->addRow(lookRow);

    m_refresh = named<QPushButton>("btnRefreshSources", this);
    m_status = named<QLabel>("lblRefreshStatus", this);
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);  // server messages and names are never markup
    auto *refreshRow = new QHBoxLayout;
    refreshRow->addWidget(m_refresh);
    refreshRow->addWidget(m_status, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(listRow, 1);
    layout->addLayout(form);
    layout->addLayout(refreshRow);
    layout->addLayout(okCancelRow(this));
}

void TForm_EventSources::connectControls()
{
    connect(m_list, &QListWidget::currentRowChanged, this, &TForm_EventSources::showSource);
    connect(m_add, &QPushButton::clicked, this, [this] {
        auto item = TZintOptions::Create<TEventSourceOptions>();
        item->SourceName = text(kNewSourceId);
        // The result of Add() serves as the row to select, so the fields show the new source
        // before the focus moves to its location.
        fillList(m_copy->Add(std::move(item)));
        m_location->setFocus();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        const int row = m_list->currentRow();
        m_copy->Delete(row);
        // Removing the last of three rows gives min(2, 1) = 1, the new last row; removing the only
        // one gives min(0, -1) = -1, no selection.
        fillList(std::min(row, m_copy->Count() - 1));
    });
    // textEdited fires for the user's typing but not for setText(), so loading the fields does not
    // come back here.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &t) {
        editCurrent([&](TEventSourceOptions &s) { s.SourceName = t; });
    });
    connect(m_location, &QLineEdit::textEdited, this, [this](const QString &t) {
        editCurrent([&](TEventSourceOptions &s) { s.Location = t.trimmed(); });
    });
    connect(m_browse, &QPushButton::clicked, this, [this] {
        // The chooser starts in the folder of the present file: "/srv/cal/work.ics" gives
        // "/srv/cal".
        const QString folder = current() ? QFileInfo(current()->Location).path() : QString();
        if (const std::optional<QString> file = m_dialogs->chooseOpenFile(this, folder, text(kFileFilterId))) {
            m_location->setText(*file);
            // The setText() above does not emit textEdited, so the source has to be changed
            // explicitly.
            editCurrent([&](TEventSourceOptions &s) { s.Location = *file; });
        }
    });
    connect(m_color, &ColorButton::colorChosen, this, [this](const QColor &c) {
        editCurrent([&](TEventSourceOptions &s) { s.Color = ColorButton::toArgb(c); });
    });
    // Unlike textEdited, toggled also fires when showSource() sets the box; the m_filling check in
    // editCurrent() stops that.
    connect(m_holidays, &QCheckBox::toggled, this, [this](bool on) {
        editCurrent([&](TEventSourceOptions &s) { s.Holidays = on; });
    });
    connect(m_refresh, &QPushButton::clicked, this, &TForm_EventSources::refreshSubscriptions);
    connect(&m_calendar, &events::EventCalendar::updated, this, [this] {
        m_refresh->setEnabled(true);
        m_status->setText(refreshStatus());
        if (calendar::TForm_Calendar *window = calendar::CalendarWindow())
            window->dayEvents().PageChanged();  // it shows the new copies
    });
}

TEventSourceOptions *TForm_EventSources::current() const { return m_copy->Source(m_list->currentRow()); }

// Does nothing while the fields are being loaded or when no source is selected. Afterwards the
// list entry is rewritten, since a new name or location can change its text.
void TForm_EventSources::editCurrent(const std::function<void(TEventSourceOptions &)> &change)
{
    TEventSourceOptions *s = current();
    if (m_filling || !s)
        return;
    change(*s);
    if (QListWidgetItem *item = m_list->currentItem())
        item->setText(entryText(*s));
}

void TForm_EventSources::fillList(int select)
{
    m_filling = true;
    m_list->clear();
    for (int i = 0; i < m_copy->Count(); ++i)
        m_list->addItem(entryText(*m_copy->Source(i)));
    m_filling = false;
    m_list->setCurrentRow(select);
    // setCurrentRow() emits nothing if that row is already current, as with -1 in an empty list,
    // so the fields are loaded here in any case.
    showSource(select);
}

void TForm_EventSources::showSource(int index)
{
    const TEventSourceOptions *s = m_copy->Source(index);
    m_filling = true;
    // Remove is disabled together with the fields, which keeps its handler from running with row
    // -1.
    for (QWidget *w : std::initializer_list<QWidget *>{m_name, m_location, m_browse, m_color, m_holidays, m_remove})
        w->setEnabled(s != nullptr);
    m_name->setText(s ? s->SourceName : QString());
    m_location->setText(s ? s->Location : QString());
    m_color->setColor(s ? ColorButton::fromArgb(s->Color) : QColor());
    m_holidays->setChecked(s && s->Holidays);
    m_filling = false;
}

void TForm_EventSources::refreshSubscriptions()
{
    // Until the program settings are initialised, the newly created options are used as they are.
    const auto web = TZintOptions::Create<options::TWebUpdateOptions>();
    if (settings::SettingsInitialized())
        web->Assign(*settings::Program().WebUpdateOptions);
    const QDate today = QDate::currentDate();
    // The request is made from the edited copy, so sources can be tried before they are saved. One
    // day is range enough, because the dialog reads only the snapshot's problems, not its events.
    events::LoadRequest request = events::loadRequest(*m_copy, *web, today, today);
    request.refresh = events::Refresh::Always;
    // Disabled before load() and enabled again by the updated handler; the other way round, an
    // update signalled during the call would leave the button disabled.
    m_refresh->setEnabled(false);
    m_status->clear();
    m_calendar.load(request);
}

QString TForm_EventSources::refreshStatus() const
{
    const QStringList &problems = m_calendar.snapshot().problems;
    return problems.isEmpty() ? text(kRefreshedId) : problems.join(QLatin1Char('\n'));
}

// True only when the dialog was accepted and the save succeeded. Cancelling returns false
// silently, a failed save after an error message.
bool EditEventSources(UserDialogs *dialogs, QWidget *parent)
{
    auto stored = TZintOptions::CreateAt<TEventSourcesOptions>(options::HKEY_CURRENT_USER, options::kEventSourcesKey);
    stored->Load();
    TForm_EventSources dialog(*stored, dialogs, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The edits go back into the object created at the settings key, because the dialog's copy was
    // created without one.
    stored->CopyFrom(dialog.edited());
    if (const options::SaveResult saved = stored->Save(); !saved.ok()) {
        dialogs->showError(parent, text(kCannotSaveId) + QLatin1Char('\n') + saved.message);
        return false;
    }
    // An open calendar window is told only after the save; there may be no window at all.
    if (calendar::TForm_Calendar *window = calendar::CalendarWindow())
        window->dayEvents().PageChanged();
    return true;
}

} // namespace quorvel::preferences
