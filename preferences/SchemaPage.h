// What the text element and tray clock layout pages share: a private copy of a schema of
// named presets, the schema manager (choice, save, delete) and the rule of when the copy
// counts as modified.
#pragma once

#include "preferences/PreferencesPage.h"

#include <memory>

class QComboBox;
class QTimer;
class QToolButton;

namespace quorvel::preferences {

class PreviewBox;

class SchemaPage : public PreferencesPage {
    Q_OBJECT
public:
    // Binds the page to live (not owned): the private copy is made from it and shown; nothing
    // is pending afterwards. False when live is null.
    bool SetSchema(options::TOptionsSchema *live);
    // With pending edits: copies the private schema into the live one and saves it.
    ApplyOutcome ApplyChanges();
    void DiscardChanges() { SetSchema(m_live); }
    // An edit happened: the preview is redrawn and, unless the controls are being filled, the
    // page is modified; with markUnsaved the private schema leaves its named preset.
    void MarkModified(bool markUnsaved);
    bool Modified() const { return m_modified; }

    options::TOptionsSchema *liveSchema() const { return m_live; }
    options::TOptionsSchema *editSchema() const { return m_edit.get(); }

    void load() override { SetSchema(m_live); }
    ApplyOutcome apply() override { return ApplyChanges(); }
    void revert() override { DiscardChanges(); }
    bool hasPendingChanges() const override { return m_modified; }

    // The preview is drawn only while its page shows; a live one is redrawn every second
    // while it does, for the clock texts it shows.
    void setPreviewEnabled(bool enabled) override;
    bool previewEnabled() const { return m_previewEnabled; }

protected:
    SchemaPage(PageId id, const PreferencesContext &context, options::TOptionsSchema *live, QWidget *parent);
    ~SchemaPage() override;

    // Fills the controls from the private schema's Current (new after every replacement).
    virtual void showElement() = 0;
    // Before the preview is redrawn for an edit.
    virtual void prepareModified() {}
    void invalidatePreview();
    // The page's preview box (owned by the page's widgets), set once while building.
    void setPreviewBox(PreviewBox *box, bool live);

    // The schema choice and its two buttons, for the subclass to place.
    QWidget *schemaBar() const { return m_schemaBar; }
    bool loading() const { return m_loading; }

    // Sets loading for its lifetime, so that filled controls mark nothing.
    class Loading {
    public:
        explicit Loading(SchemaPage &page) : m_page(page), m_was(page.m_loading) { page.m_loading = true; }
        ~Loading() { m_page.m_loading = m_was; }
        Loading(const Loading &) = delete;
        Loading &operator=(const Loading &) = delete;

    private:
        SchemaPage &m_page;
        bool m_was;
    };

private:
    void fillSchemas();
    void onSchemaChange(bool replaced);
    void onSchemaChosen(int index);
    void saveSchema();
    void deleteSchema();

    options::TOptionsSchema *m_live = nullptr;
    std::unique_ptr<options::TOptionsSchema> m_edit;
    bool m_modified = false;
    bool m_loading = false;
    QWidget *m_schemaBar = nullptr;
    QComboBox *m_schemas = nullptr;
    QToolButton *m_save = nullptr;
    QToolButton *m_delete = nullptr;
    PreviewBox *m_previewBox = nullptr;
    QTimer *m_previewTimer = nullptr;
    bool m_previewEnabled = false;
};

} // namespace quorvel::preferences
