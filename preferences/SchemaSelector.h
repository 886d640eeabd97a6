// The schema manager of a page: the list of named presets with "<Unsaved Schema>" and
// "<Default Schema>", and the Save and Delete buttons, over the page's private schema.
// The page keeps the schema's OnSchemaChange and calls rebuild() from it.
#pragma once

#include "options/ZintOptions.h"

#include <QObject>
#include <functional>

class QComboBox;
class QToolButton;
class QWidget;

namespace quorvel::preferences {

class UserDialogs;

class SchemaSelector : public QObject {
    Q_OBJECT
public:
    // Makes cbSchemas, btnSaveSchemaElement and btnDeleteSchemaElement as children of page.
    SchemaSelector(QWidget *page, UserDialogs *dialogs);

    QComboBox *list() const { return m_list; }
    QToolButton *saveButton() const { return m_save; }
    QToolButton *deleteButton() const { return m_delete; }

    void setSchema(options::TOptionsSchema *schema) { m_schema = schema; }
    // Refills the list and selects what the schema holds; enables the buttons.
    void rebuild();
    // False while the page fills its controls: choices then do nothing.
    bool active = false;
    // After a save: the page reports a change without marking the schema unsaved.
    std::function<void()> onSaved;

private:
    void selected(int index);
    void save();
    void remove();
    bool confirmed(int textId, bool withCancel) const;

    QWidget *m_page;
    UserDialogs *m_dialogs;
    options::TOptionsSchema *m_schema = nullptr;
    QComboBox *m_list;
    QToolButton *m_save;
    QToolButton *m_delete;
};

} // namespace quorvel::preferences
