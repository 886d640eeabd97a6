// The "Calendar" page: a private copy of the calendar schema (the working options with a
// live preview of this month, and the named presets), handed to the program's schema when
// the preferences window applies the page.
#pragma once

#include "calendar/MonthCalendarDrawer.h"
#include "options/CalendarOptions.h"
#include "preferences/SchemaPage.h"

#include <QDate>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QImage;
class QMenu;
class QSpinBox;
class QToolButton;

namespace quorvel::preferences {

class ColorButton;
class PreviewBox;

class TFrame_CalendarOptions : public SchemaPage {
    Q_OBJECT
public:
    // The elements of cbCalendarElements, in list order.
    enum Element { ceBase, ceHighlight, ceLastMonth, ceToday, ceCaption, ceWeekNumbers, ceDayNames, ceBackground };

    // Edits context.calendar.
    explicit TFrame_CalendarOptions(const PreferencesContext &context, QWidget *parent = nullptr);
    ~TFrame_CalendarOptions() override;

    // The published names for binding, applying and reverting the page.
    void LoadFromSchema(options::TCalendarSchema *schema) { SetSchema(schema); }
    ApplyOutcome ApplyToSchema() { return ApplyChanges(); }
    void RevertFromSchema() { DiscardChanges(); }

    PreviewBox *preview() const { return m_preview; }
    // Paints the preview box as the page does, for the month of today.
    void paintPreview(QImage &box, const QDate &today);

protected:
    void showElement() override;
    void prepareModified() override;

private:
    void buildControls();
    void buildMoreOptionsMenu(QMenu *menu);
    void connectControls();
    void fillElement();
    // Writes an edit into the options being edited (unless filling), marking them unsaved.
    void edit(const std::function<void(options::TCalendarOptions &)> &change);
    options::TMonthCalElementOptions *element(int index) const;
    static options::TMonthCalElementOptions *elementOf(const options::TMonthCalOptions &block, int index);
    static bool visibleEditable(int index);
    options::TCalendarOptions &edited() const;

    int m_element = ceBase;
    calendar::TMonthCalendarDrawer m_drawer;

    QComboBox *m_type = nullptr;
    QWidget *m_addMonths = nullptr;
    QSpinBox *m_before = nullptr;
    QSpinBox *m_after = nullptr;
    QSpinBox *m_inRow = nullptr;
    QAction *m_markToday = nullptr;
    QAction *m_layouts[2] = {};
    QAction *m_highlight[7] = {};
    QAction *m_weekStart[7] = {};
    PreviewBox *m_preview = nullptr;
    QComboBox *m_face = nullptr;
    QComboBox *m_size = nullptr;
    QToolButton *m_bold = nullptr;
    QToolButton *m_italic = nullptr;
    QComboBox *m_elements = nullptr;
    QToolButton *m_visible = nullptr;
    ColorButton *m_color = nullptr;
    QCheckBox *m_fromTheme = nullptr;
};

} // namespace quorvel::preferences
