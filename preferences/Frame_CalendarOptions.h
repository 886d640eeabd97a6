// The "Calendar" page: a private copy of the calendar schema (the working options with a
// live preview of this month, and the named presets), handed to the program's schema when
// the preferences window applies the page.
#pragma once

#include "calendar/MonthCalendarDrawer.h"
#include "options/CalendarOptions.h"
#include "preferences/PreferencesPage.h"

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QSpinBox;
class QToolButton;

namespace quorvel::preferences {

class ColorPaletteButton;
class SchemaSelector;

// The preview: this month drawn centred on the background element's colour.
class CalendarPreview : public QWidget {
    Q_OBJECT
public:
    CalendarPreview(calendar::TMonthCalendarDrawer &drawer, QWidget *parent);
    bool enabled = false;  // set once the page is connected to the window

    // The picture at the widget's size for the moment given (the paint uses now).
    QImage render(const QDate &today);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    calendar::TMonthCalendarDrawer &m_drawer;
};

class TFrame_CalendarOptions : public PreferencesPage {
    Q_OBJECT
public:
    // The elements of cbCalendarElements, in list order.
    enum Element { ceBase, ceHighlight, ceLastMonth, ceToday, ceCaption, ceWeekNumbers, ceDayNames, ceBackground };

    explicit TFrame_CalendarOptions(const PreferencesContext &context, QWidget *parent = nullptr);
    ~TFrame_CalendarOptions() override;

    // Remembers schema as the target and makes the private schema a copy of it.
    void LoadFromSchema(options::TCalendarSchema *schema);
    // When modified: the target takes the private schema and is saved; a failed save
    // keeps the edits pending.
    ApplyOutcome ApplyToSchema();
    void RevertFromSchema() { LoadFromSchema(m_target); }

    void load() override { LoadFromSchema(context().calendar); }
    ApplyOutcome apply() override { return ApplyToSchema(); }
    void revert() override { RevertFromSchema(); }
    bool hasPendingChanges() const override { return m_modified; }
    void setPreviewEnabled(bool enabled) override;

    const options::TCalendarSchema &privateSchema() const { return *m_schema; }
    CalendarPreview *preview() const { return m_preview; }

private:
    void buildControls();
    void buildMoreOptionsMenu(QMenu *menu);
    void connectControls();
    void schemaChanged(bool replaced);
    void fill();
    void fillElement();
    // Writes an edit into the options being edited (unless filling), then OptionsChanged.
    void edit(const std::function<void(options::TCalendarOptions &)> &change);
    void OptionsChanged(bool markUnsaved);
    options::TMonthCalElementOptions *element(int index) const;
    static bool visibleEditable(int index);
    options::TCalendarOptions &edited() const { return *m_schema->CurrentAs<options::TCalendarOptions>(); }

    std::unique_ptr<options::TCalendarSchema> m_schema;
    options::TCalendarSchema *m_target = nullptr;
    int m_element = ceBase;
    calendar::TMonthCalendarDrawer m_drawer;
    bool m_initialised = false;
    bool m_modified = false;

    SchemaSelector *m_schemas = nullptr;
    QComboBox *m_type = nullptr;
    QWidget *m_addMonths = nullptr;
    QSpinBox *m_before = nullptr;
    QSpinBox *m_after = nullptr;
    QSpinBox *m_inRow = nullptr;
    QAction *m_markToday = nullptr;
    QAction *m_layouts[2] = {};
    QAction *m_highlight[7] = {};
    QAction *m_weekStart[7] = {};
    CalendarPreview *m_preview = nullptr;
    QComboBox *m_face = nullptr;
    QComboBox *m_size = nullptr;
    QToolButton *m_bold = nullptr;
    QToolButton *m_italic = nullptr;
    QComboBox *m_elements = nullptr;
    QToolButton *m_visible = nullptr;
    ColorPaletteButton *m_color = nullptr;
};

} // namespace quorvel::preferences
