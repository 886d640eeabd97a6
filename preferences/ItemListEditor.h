// The "General" group of the text element and tray clock layout pages: the multiple-items
// mode, the item choice with its list buttons, the item's visibility and its time zone.
// It edits the element it is given in place and says when it did.
#pragma once

#include "preferences/ItemList.h"

#include <QWidget>

class QComboBox;
class QToolButton;

namespace quorvel::preferences {

// The component names and text ids of one page's item list, and the element's property names.
struct ItemListNames {
    const char *modeProperty;     // "ElementsMode": 0 one item, 1 several
    const char *defaultProperty;  // "DefaultTextItem"
    const char *listProperty;     // "TextItems"
    const char *modeButton;
    int modeCaptionId;
    const char *combo;
    int defaultEntryId;           // "<Default Item>"
    int additionalEntryId;        // "Additional Item %d"
    struct Button {
        const char *name;
        int hintId;
    } clone, add, remove, up, down;
};

class ItemListEditor : public QWidget {
    Q_OBJECT
public:
    ItemListEditor(const ItemListNames &names, QWidget *parent);

    // Shows the element (not owned; null shows nothing): its mode and entry 0.
    void setElement(options::TZintOptions *element);
    int currentEntry() const;
    // The item of the selected entry.
    options::TZintOptions *currentItem() const;
    bool multipleMode() const;

Q_SIGNALS:
    // The selected entry changed, or its item was replaced: show it.
    void itemShown(options::TZintOptions *item);
    // The user edited the list, the mode, or the item's visibility or time zone.
    void edited();

private:
    QToolButton *toolButton(const ItemListNames::Button &button, int icon);
    ItemList list() const;
    void rebuild(int select);
    void showEntry(int index);
    void updateButtons();
    void applyMode();
    void onModeToggled(bool multiple);
    void onListEdit(int select);
    void onZoneChosen(int index);

    ItemListNames m_names;
    options::TZintOptions *m_element = nullptr;
    QToolButton *m_mode = nullptr;
    QComboBox *m_entries = nullptr;
    QToolButton *m_visible = nullptr;
    QToolButton *m_clone = nullptr;
    QToolButton *m_add = nullptr;
    QToolButton *m_delete = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    QComboBox *m_zones = nullptr;
    QToolButton *m_zoneDefault = nullptr;
};

} // namespace quorvel::preferences
