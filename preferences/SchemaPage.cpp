// The schema manager of the text element and tray clock layout pages.
#include "preferences/SchemaPage.h"

#include "preferences/PreviewBox.h"
#include "preferences/StandardIcons.h"
#include "preferences/UserDialogs.h"
#include "strings/Localization.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace quorvel::preferences {

namespace {

using strings::GetLocalizedString;

constexpr int kUnsavedSchemaId = 13009;
constexpr int kDefaultSchemaId = 13010;
constexpr int kSaveSchemaAsId = 13011;
constexpr int kTypeSchemaNameId = 13012;
constexpr int kDiscardUnsavedId = 13013;
constexpr int kOverwriteSchemaId = 13014;
constexpr int kDeleteSchemaId = 13015;
constexpr int kSaveHintId = 13016;
constexpr int kDeleteHintId = 13017;
constexpr int kLivePreviewIntervalMs = 1000;

// The icon button has no text, so its tool tip also serves as the accessible name.
QToolButton *barButton(QWidget *bar, const char *name, int hintId, QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(GetLocalizedString(hintId));
    b->setAccessibleName(b->toolTip());
    b->setIcon(keptStandardIcon(*bar->style(), icon));
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

SchemaPage::SchemaPage(PageId id, const PreferencesContext &context, options::TOptionsSchema *live, QWidget *parent)
    : PreferencesPage(id, context, parent), m_live(live)
{
    m_schemaBar = new QWidget(this);
    auto *row = new QHBoxLayout(m_schemaBar);
    row->setContentsMargins(0, 0, 0, 0);
    m_schemas = new QComboBox(m_schemaBar);
    m_schemas->setObjectName(QStringLiteral("cbSchemas"));
    m_schemas->setMinimumWidth(220);
    row->addWidget(m_schemas, 1);
    m_save = barButton(m_schemaBar, "btnSaveSchemaElement", kSaveHintId, QStyle::SP_DialogSaveButton);
    m_delete = barButton(m_schemaBar, "btnDeleteSchemaElement", kDeleteHintId, QStyle::SP_DialogDiscardButton);
    row->addWidget(m_save);
    row->addWidget(m_delete);
    // activated comes only from the user's choice, not from setCurrentIndex, so filling the list
    // does not select a schema.
    connect(m_schemas, &QComboBox::activated, this, &SchemaPage::onSchemaChosen);
    connect(m_save, &QToolButton::clicked, this, &SchemaPage::saveSchema);
    connect(m_delete, &QToolButton::clicked, this, &SchemaPage::deleteSchema);
}

SchemaPage::~SchemaPage()
{
    // The private schema goes before the controls its handler fills.
    if (m_edit)
        m_edit->OnSchemaChange = nullptr;
}

// Returns false without a live schema and leaves the working copy as it was. Otherwise the copy is
// refilled and nothing is pending.
bool SchemaPage::SetSchema(options::TOptionsSchema *live)
{
    m_live = live;
    if (!live)
        return false;
    // The copy is reused while the class stays the same. A new one needs its handler before
    // CopyFrom, so that filling it can update the controls.
    if (!m_edit || m_edit->metaObject() != live->metaObject()) {
        std::unique_ptr<options::TZintOptions> copy = live->CreateSame();
        m_edit.reset(static_cast<options::TOptionsSchema *>(copy.release()));
        m_edit->OnSchemaChange = [this](bool replaced) { onSchemaChange(replaced); };
    }
    {
        // Filling the controls from the copy is no edit.
        const Loading loading(*this);
        m_edit->CopyFrom(*live);
    }
    m_modified = false;
    return true;
}

ApplyOutcome SchemaPage::ApplyChanges()
{
    if (!m_modified || !m_live)
        return {};
    // The live schema has the edits even if the save fails. m_modified then stays set, so a later
    // apply copies and saves again.
    m_live->CopyFrom(*m_edit);
    ApplyOutcome outcome{true, m_live->Save()};
    if (outcome.saved.ok())
        m_modified = false;
    return outcome;
}

// The preview is refreshed during loading as well, but only a real edit sets m_modified and emits
// changed.
void SchemaPage::MarkModified(bool markUnsaved)
{
    prepareModified();
    invalidatePreview();
    if (m_loading)
        return;
    m_modified = true;
    // Before the window hears of it: with auto-apply the live schema is copied at once and
    // must already carry the unsaved state.
    if (markUnsaved && m_edit)
        m_edit->MarkUnsaved();
    emit changed();
}

// Rebuilds the list as: the unsaved entry if there is one, the default schema, then the sorted
// names. onSchemaChosen relies on this order.
void SchemaPage::fillSchemas()
{
    const Loading loading(*this);
    const QSignalBlocker block(m_schemas);
    m_schemas->clear();
    const bool unsaved = m_edit->Unsaved();
    if (unsaved)
        m_schemas->addItem(GetLocalizedString(kUnsavedSchemaId));
    m_schemas->addItem(GetLocalizedString(kDefaultSchemaId));
    QStringList names;
    m_edit->GetElementNames(names);
    names.sort(Qt::CaseInsensitive);
    m_schemas->addItems(names);
    m_save->setEnabled(unsaved);
    if (unsaved) {
        // An unsaved schema is the first entry and may be deleted.
        m_schemas->setCurrentIndex(0);
        m_delete->setEnabled(true);
        return;
    }
    // With names Blue and Red and Red current, named is 1 and the index 2, after the default
    // entry. An empty or unlisted name gives -1, which selects the default entry and disables
    // Delete.
    const int named = m_edit->CurrentElementName().isEmpty() ? -1 : names.indexOf(m_edit->CurrentElementName());
    m_schemas->setCurrentIndex(named < 0 ? 0 : named + 1);
    m_delete->setEnabled(named >= 0);
}

void SchemaPage::onSchemaChange(bool replaced)
{
    fillSchemas();
    // Only the list was affected; the controls and the pending state stay.
    if (!replaced)
        return;
    {
        const Loading loading(*this);
        showElement();
    }
    // Outside the Loading scope, so the replaced schema counts as a pending edit. False, because a
    // schema just chosen must not be marked unsaved.
    MarkModified(false);
}

void SchemaPage::onSchemaChosen(int index)
{
    const bool unsaved = m_edit->Unsaved();
    // With an unsaved entry, index 0 gives -1, 1 the default and 2 the first name; without one the
    // index is the position.
    const int position = index - (unsaved ? 1 : 0);  // 0: "<Default Schema>", k: name k - 1
    const bool same = unsaved ? position < 0
                              : (position == 0 ? m_edit->CurrentElementName().isEmpty()
                                               : m_schemas->itemText(index) == m_edit->CurrentElementName());
    if (same)
        return;
    if (unsaved && context().dialogs->ask(this, GetLocalizedString(kDiscardUnsavedId), true) != UserDialogs::Answer::Yes) {
        // The combo box already shows the new choice; refilling puts it back on the unsaved entry.
        fillSchemas();
        return;
    }
    if (position == 0)
        m_edit->ResetCurrent();
    else
        m_edit->SelectElement(m_schemas->itemText(index));
}

void SchemaPage::saveSchema()
{
    if (!m_edit->Unsaved())
        return;
    const std::optional<QString> name =
        context().dialogs->askText(this, GetLocalizedString(kSaveSchemaAsId), GetLocalizedString(kTypeSchemaNameId), {});
    // No value means the prompt was cancelled; a blank name gets an error instead.
    if (!name)
        return;
    if (name->trimmed().isEmpty()) {
        context().dialogs->showError(this, QStringLiteral("A schema needs a name that is not blank."));
        return;
    }
    // Asks only when the name is taken, and any answer but Yes keeps the stored schema.
    if (m_edit->ElementExists(*name) &&
        context().dialogs->ask(this, GetLocalizedString(kOverwriteSchemaId), false) != UserDialogs::Answer::Yes)
        return;
    // The saved name is part of the working copy, so it still has to be applied to the live
    // schema.
    if (m_edit->SaveElement(*name))
        MarkModified(false);
}

void SchemaPage::deleteSchema()
{
    // The default schema, current without a name and without unsaved edits, cannot be deleted.
    if (!m_edit->Unsaved() && m_edit->CurrentElementName().isEmpty())
        return;
    if (context().dialogs->ask(this, GetLocalizedString(kDeleteSchemaId), false) != UserDialogs::Answer::Yes)
        return;
    m_edit->DeleteCurrentElement();
}

// Without live there is no timer, and the preview is redrawn only on edits and when previews are
// switched.
void SchemaPage::setPreviewBox(PreviewBox *box, bool live)
{
    m_previewBox = box;
    if (!live)
        return;
    m_previewTimer = new QTimer(this);
    m_previewTimer->setObjectName(QStringLiteral("Timer1"));
    m_previewTimer->setInterval(kLivePreviewIntervalMs);
    connect(m_previewTimer, &QTimer::timeout, this, &SchemaPage::invalidatePreview);
}

// Stopping the timer ends the redraw each second; the last update shows the new state at once.
void SchemaPage::setPreviewEnabled(bool enabled)
{
    m_previewEnabled = enabled;
    if (m_previewTimer && enabled)
        m_previewTimer->start();
    else if (m_previewTimer)
        m_previewTimer->stop();
    invalidatePreview();
}

void SchemaPage::invalidatePreview()
{
    // update() only schedules a paint, so several calls in a row lead to one redraw.
    if (m_previewBox)
        m_previewBox->update();
}

} // namespace quorvel::preferences
