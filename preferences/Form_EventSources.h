// The calendar's event sources: a list of iCalendar files and http(s) subscriptions, each
// with its name, colour and whether it marks holidays, and a refresh of the subscriptions
// that tells how it went. Works on a copy; Ok stores the list (it is not part of a preset).
#pragma once

#include "events/EventCalendar.h"
#include "options/EventSourceOptions.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorvel::preferences {

class ColorButton;
class UserDialogs;

class TForm_EventSources : public QDialog {
    Q_OBJECT
public:
    TForm_EventSources(const options::TEventSourcesOptions &sources, UserDialogs *dialogs, QWidget *parent = nullptr);
    ~TForm_EventSources() override;

    const options::TEventSourcesOptions &edited() const { return *m_copy; }
    // Fetches the edited list's subscriptions anew; the status line tells the outcome.
    void refreshSubscriptions();
    QString refreshStatus() const;
    bool refreshing() const { return m_calendar.busy(); }

private:
    void buildControls();
    void connectControls();
    void fillList(int select);
    void showSource(int index);
    options::TEventSourceOptions *current() const;
    void editCurrent(const std::function<void(options::TEventSourceOptions &)> &change);

    std::unique_ptr<options::TEventSourcesOptions> m_copy;
    UserDialogs *m_dialogs;
    events::EventCalendar m_calendar;
    bool m_filling = false;
    QListWidget *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_location = nullptr;
    QPushButton *m_browse = nullptr;
    ColorButton *m_color = nullptr;
    QCheckBox *m_holidays = nullptr;
    QPushButton *m_refresh = nullptr;
    QLabel *m_status = nullptr;
};

// Runs the dialog on the stored sources; on Ok stores them and has an open calendar window
// show them. False when cancelled; a failed store is shown to the user.
bool EditEventSources(UserDialogs *dialogs, QWidget *parent);

} // namespace quorvel::preferences
