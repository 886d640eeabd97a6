// The item list group shared by the text element and tray clock layout pages.
#include "preferences/ItemListEditor.h"

#include "core/TimeZones.h"
#include "preferences/StandardIcons.h"
#include "strings/Localization.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace quorvel::preferences {

namespace {

using options::TZintOptions;
using strings::GetLocalizedString;

constexpr int kVisibleId = 13019;
constexpr int kDefaultZoneId = 12010;
constexpr int kZoneToDefaultId = 12011;

} // namespace

// Toggle buttons report through toggled, which setChecked also emits, so code that only displays a
// state must block their signals. The combo boxes report through activated, which comes from the
// user's choices alone.
ItemListEditor::ItemListEditor(const ItemListNames &names, QWidget *parent) : QWidget(parent), m_names(names)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    m_mode = new QToolButton(this);
    m_mode->setObjectName(QLatin1String(names.modeButton));
    m_mode->setText(GetLocalizedString(names.modeCaptionId));
    m_mode->setCheckable(true);
    m_mode->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_mode->setIcon(keptStandardIcon(*style(), QStyle::SP_FileDialogListView));
    m_mode->setFocusPolicy(Qt::StrongFocus);
    grid->addWidget(m_mode, 0, 0, 1, 2, Qt::AlignLeft);

    auto *row = new QHBoxLayout;
    m_entries = new QComboBox(this);
    m_entries->setObjectName(QLatin1String(names.combo));
    m_entries->setMinimumWidth(200);
    row->addWidget(m_entries, 1);
    m_visible = toolButton({"btnVisible", kVisibleId}, QStyle::SP_DialogYesButton);
    m_visible->setCheckable(true);
    m_clone = toolButton(names.clone, QStyle::SP_FileDialogNewFolder);
    m_add = toolButton(names.add, QStyle::SP_FileIcon);
    m_delete = toolButton(names.remove, QStyle::SP_TrashIcon);
    m_up = toolButton(names.up, QStyle::SP_ArrowUp);
    m_down = toolButton(names.down, QStyle::SP_ArrowDown);
    for (QToolButton *b : {m_visible, m_clone, m_add, m_delete, m_up, m_down})
        row->addWidget(b);
    grid->addLayout(row, 1, 0, 1, 2);

    m_zones = new QComboBox(this);
    m_zones->setObjectName(QStringLiteral("cbTimeZones"));
    m_zones->setMaxVisibleItems(20);
    QStringList zones;
    core::FillZoneDisplayList(zones);
    // Row 0 is the default zone, ahead of the real ones: onZoneChosen takes any index above 0 as a
    // zone, and showEntry falls back to 0.
    m_zones->addItem(GetLocalizedString(kDefaultZoneId));
    m_zones->addItems(zones);
    grid->addWidget(m_zones, 2, 0);
    m_zoneDefault = new QToolButton(this);
    m_zoneDefault->setObjectName(QStringLiteral("btnSetTimeZoneToDefault"));
    m_zoneDefault->setText(GetLocalizedString(kZoneToDefaultId));
    m_zoneDefault->setToolTip(m_zoneDefault->text());
    m_zoneDefault->setFocusPolicy(Qt::StrongFocus);
    grid->addWidget(m_zoneDefault, 2, 1);
    grid->setColumnStretch(0, 1);

    connect(m_mode, &QToolButton::toggled, this, &ItemListEditor::onModeToggled);
    connect(m_entries, &QComboBox::activated, this, &ItemListEditor::showEntry);
    connect(m_visible, &QToolButton::toggled, this, [this](bool on) {
        if (TZintOptions *item = currentItem()) {
            item->setProperty("Visible", on);
            emit edited();
        }
    });
    // ItemList changes the options and answers with the entry to select, or -1 when nothing
    // changed; onListEdit turns that answer into a refresh.
    connect(m_add, &QToolButton::clicked, this, [this] { onListEdit(list().add()); });
    connect(m_clone, &QToolButton::clicked, this, [this] { onListEdit(list().clone(currentEntry())); });
    connect(m_delete, &QToolButton::clicked, this, [this] { onListEdit(list().remove(currentEntry())); });
    // updateButtons disables Up on the first entry and Down on the last, so the target index stays
    // inside the list.
    connect(m_up, &QToolButton::clicked, this, [this] { onListEdit(list().move(currentEntry(), currentEntry() - 1)); });
    connect(m_down, &QToolButton::clicked, this,
            [this] { onListEdit(list().move(currentEntry(), currentEntry() + 1)); });
    connect(m_zones, &QComboBox::activated, this, &ItemListEditor::onZoneChosen);
    connect(m_zoneDefault, &QToolButton::clicked, this, [this] {
        // setCurrentIndex does not emit activated, so the handler has to be called by hand.
        m_zones->setCurrentIndex(0);
        onZoneChosen(0);
    });
    // Disabled until setElement supplies an element: the list button handlers call list(), which
    // uses m_element without a check.
    setEnabled(false);
}

QToolButton *ItemListEditor::toolButton(const ItemListNames::Button &button, int icon)
{
    auto *b = new QToolButton(this);
    b->setObjectName(QLatin1String(button.name));
    b->setToolTip(GetLocalizedString(button.hintId));
    b->setAccessibleName(b->toolTip());
    b->setIcon(keptStandardIcon(*style(), QStyle::StandardPixmap(icon)));
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Built anew for each call from the element's nested objects, so it cannot go stale when the
// element changes. Needs a non-null m_element whose list property is a TZintOptionsList.
ItemList ItemListEditor::list() const
{
    return ItemList(m_element->NestedObject(m_names.defaultProperty),
                    qobject_cast<options::TZintOptionsList *>(m_element->NestedObject(m_names.listProperty)));
}

void ItemListEditor::setElement(TZintOptions *element)
{
    m_element = element;
    setEnabled(element != nullptr);
    if (!element)
        return;
    {
        // Without the blocker, merely showing an element would run onModeToggled, write the mode
        // back and emit edited.
        const QSignalBlocker block(m_mode);
        m_mode->setChecked(multipleMode());
    }
    applyMode();
    rebuild(0);
}

// A mode value other than 1 counts as single, as does having no element.
bool ItemListEditor::multipleMode() const
{
    return m_element && m_element->property(m_names.modeProperty).toInt() == 1;
}

int ItemListEditor::currentEntry() const { return m_entries->currentIndex(); }

TZintOptions *ItemListEditor::currentItem() const
{
    return m_element ? list().entry(currentEntry()) : nullptr;
}

// Captions follow the position, not the item: with two list items the count is 3 and the entries
// are the default, 1 and 2, and after a deletion the later ones close up. The selection is
// clamped, here to 0 to 2.
void ItemListEditor::rebuild(int select)
{
    const int count = list().entryCount();
    {
        const QSignalBlocker block(m_entries);
        m_entries->clear();
        m_entries->addItem(GetLocalizedString(m_names.defaultEntryId));
        for (int k = 1; k < count; ++k)
            m_entries->addItem(strings::FormatLocalized(m_names.additionalEntryId, k));
    }
    showEntry(qBound(0, select, count - 1));
}

// Runs for the user's choice and for calls from code. itemShown is emitted even when the index
// stays the same, because a list edit may have put another item's values there.
void ItemListEditor::showEntry(int index)
{
    {
        const QSignalBlocker block(m_entries);
        m_entries->setCurrentIndex(index);
    }
    const TZintOptions *item = currentItem();
    if (!item)
        return;
    {
        const QSignalBlocker blockVisible(m_visible);
        m_visible->setChecked(item->property("Visible").toBool());
    }
    const QString zoneKey = item->property("TimeZoneName").toString();
    // findText gives -1 for a zone that is not in the list. The box then shows row 0, while the
    // item keeps its stored zone until the user chooses one.
    const int zone = item->property("EnableTimeZone").toBool() ? m_zones->findText(core::ZoneDisplayNameOf(zoneKey)) : 0;
    {
        const QSignalBlocker blockZones(m_zones);
        m_zones->setCurrentIndex(qMax(zone, 0));
    }
    updateButtons();
    emit itemShown(currentItem());
}

// With three entries and the last selected (i = 2), Up is on and Down is off, since 2 < 2 fails.
// Delete depends on the count alone: entry 0 may go too, as long as a list item can be promoted
// into it.
void ItemListEditor::updateButtons()
{
    const int i = currentEntry();
    const int count = m_entries->count();
    m_delete->setEnabled(count > 1);
    m_up->setEnabled(i > 0);
    m_down->setEnabled(i < count - 1);
    m_zoneDefault->setEnabled(m_zones->currentIndex() > 0);
}

// The zone controls stay usable in single mode, where they edit the default item.
void ItemListEditor::applyMode()
{
    const bool multiple = multipleMode();
    m_entries->setEnabled(multiple);
    for (QToolButton *b : {m_visible, m_clone, m_add, m_delete, m_up, m_down})
        b->setVisible(multiple);
}

void ItemListEditor::onModeToggled(bool multiple)
{
    if (!m_element)
        return;
    m_element->setProperty(m_names.modeProperty, multiple ? 1 : 0);
    applyMode();
    // The entry box is now disabled, so the selection returns to the default item. The list items
    // stay in the element and its box, and are there again when the mode is switched back on.
    if (!multiple)
        showEntry(0);
    emit edited();
}

// Deleting entry 2 of entries 0 to 2, for example, returns 1: the rebuilt box has two entries and
// selects the second. An answer of -1 leaves the page unmodified.
void ItemListEditor::onListEdit(int select)
{
    if (select < 0)
        return;
    rebuild(select);
    emit edited();
}

// Stores the zone's key, not the display name in the box; showEntry translates it back. Row 0
// switches the item's zone off and clears the key.
void ItemListEditor::onZoneChosen(int index)
{
    TZintOptions *item = currentItem();
    if (!item)
        return;
    const bool enable = index > 0;
    item->setProperty("EnableTimeZone", enable);
    item->setProperty("TimeZoneName", enable ? core::ZoneKeyNameOf(m_zones->itemText(index)) : QString());
    updateButtons();
    emit edited();
}

} // namespace quorvel::preferences
