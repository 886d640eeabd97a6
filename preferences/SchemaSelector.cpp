/*
 * Fills a page's preset list from its private schema and turns list choices and the two buttons
 * into calls on that schema. Preset rows carry their name as item data while the two placeholder
 * rows carry none, and that is how a choice is told apart later. Without a schema, filling and all
 * three handlers do nothing. Once a handler has changed the schema it leaves refilling to whoever
 * calls rebuild() on the change; it calls rebuild() itself just to undo a refused choice.
 */
#include "preferences/SchemaSelector.h"

#include "preferences/PageWidgets.h"
#include "preferences/UserDialogs.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QToolButton>

namespace quorvel::preferences {

namespace {

constexpr int kUnsavedSchemaId = 13009;
constexpr int kDefaultSchemaId = 13010;
constexpr int kSaveAsCaptionId = 13011;
constexpr int kSaveAsPromptId = 13012;
constexpr int kDiscardUnsavedId = 13013;
constexpr int kOverwriteId = 13014;
constexpr int kDeleteId = 13015;

} // namespace

SchemaSelector::SchemaSelector(QWidget *page, UserDialogs *dialogs)
    : QObject(page), m_page(page), m_dialogs(dialogs),
      m_list(named<QComboBox>("cbSchemas", page)),
      m_save(toolButton("btnSaveSchemaElement", ToolIcon::Save, page)),
      m_delete(toolButton("btnDeleteSchemaElement", ToolIcon::Delete, page))
{
    connect(m_list, &QComboBox::activated, this, &SchemaSelector::selected);
    connect(m_save, &QToolButton::clicked, this, &SchemaSelector::save);
    connect(m_delete, &QToolButton::clicked, this, &SchemaSelector::remove);
}

// With unsaved edits and presets B and A the rows are unsaved, default, A, B; otherwise they start
// at default.
void SchemaSelector::rebuild()
{
    if (!m_schema)
        return;
    // Clearing and refilling move the current index, which is no choice by the user.
    const QSignalBlocker block(m_list);
    QStringList names;
    m_schema->GetElementNames(names);
    names.sort(Qt::CaseSensitive);
    m_list->clear();
    const bool unsaved = m_schema->Unsaved();
    if (unsaved)
        m_list->addItem(text(kUnsavedSchemaId));
    m_list->addItem(text(kDefaultSchemaId));
    // Names go in as item data too, so a name that reads like a placeholder stays a name.
    for (const QString &name : names)
        m_list->addItem(name, name);
    // A current name missing from the list gives -1, which max turns into row 0, the default.
    const QString current = m_schema->CurrentElementName();
    if (unsaved)
        m_list->setCurrentIndex(0);
    else if (!current.isEmpty())
        m_list->setCurrentIndex(std::max(0, m_list->findData(current)));
    else
        m_list->setCurrentIndex(0);
    m_save->setEnabled(unsaved);
    m_delete->setEnabled(unsaved || !current.isEmpty());
}

// Without dialogs the answer counts as no, so nothing is discarded, overwritten or deleted
// unasked.
bool SchemaSelector::confirmed(int textId, bool withCancel) const
{
    return m_dialogs && m_dialogs->ask(m_page, text(textId), withCancel) == UserDialogs::Answer::Yes;
}

void SchemaSelector::selected(int index)
{
    if (!active || !m_schema || index < 0)
        return;
    const bool unsaved = m_schema->Unsaved();
    // "<Unsaved Schema>" itself is what is shown already: choosing it again changes nothing.
    if (unsaved && index == 0)
        return;
    const QString name = m_list->itemData(index).toString();
    // The box already shows the new row here; rebuild() puts the selection back.
    if (unsaved && !confirmed(kDiscardUnsavedId, true)) {
        rebuild();
        return;
    }
    if (name.isEmpty())
        m_schema->ResetCurrent();
    else
        m_schema->SelectElement(name);
}

// A cancelled prompt and an empty name both leave the edits unsaved.
void SchemaSelector::save()
{
    if (!m_schema || !m_schema->Unsaved() || !m_dialogs)
        return;
    const std::optional<QString> name = m_dialogs->askText(m_page, text(kSaveAsCaptionId), text(kSaveAsPromptId), {});
    if (!name || name->isEmpty())
        return;
    if (m_schema->ElementExists(*name) && !confirmed(kOverwriteId, false))
        return;
    if (m_schema->SaveElement(*name) && onSaved)
        onSaved();
}

void SchemaSelector::remove()
{
    if (!m_schema || (!m_schema->Unsaved() && m_schema->CurrentElementName().isEmpty()))
        return;
    if (confirmed(kDeleteId, false))
        m_schema->DeleteCurrentElement();
}

} // namespace quorvel::preferences
