// The "Program" page: interface language, click actions, the nine hotkeys, the update
// check and the preferences window's own options. Every edit is written into the program
// options (or the window options) and saved at once: nothing is left pending.
#pragma once

#include "preferences/PreferencesPage.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvel::preferences {

class TFrame_ProgramOptions : public PreferencesPage {
    Q_OBJECT
public:
    explicit TFrame_ProgramOptions(const PreferencesContext &context, QWidget *parent = nullptr);
    ~TFrame_ProgramOptions() override;

    // Store the reference and show what it holds.
    void SetProgramOptions(options::TProgramOptions *options);
    void SetWindowOptions(options::TPreferencesWindowOptions *options);

    void load() override;
    ApplyOutcome apply() override { return {}; }
    void revert() override {}
    bool hasPendingChanges() const override { return false; }
    bool appliesAtOnce() const override { return true; }

private:
    void buildControls();
    void connectControls();
    void buildLanguageList();
    void fill();
    void updateProxyFields();
    // Runs an edit of the program options unless filling, then saves them.
    void editProgram(const std::function<void(options::TProgramOptions &)> &change);
    void editWindow(const std::function<void(options::TPreferencesWindowOptions &)> &change);
    void savedProgramOptions();
    void editHotkey();
    void setAutorun(bool on);

    options::TProgramOptions *m_program = nullptr;
    options::TPreferencesWindowOptions *m_window = nullptr;
    bool m_filling = false;

    QComboBox *m_languages = nullptr;
    QPushButton *m_updateLanguages = nullptr;
    QAction *m_loadOnStartup = nullptr;
    QAction *m_saveWindowState = nullptr;
    QAction *m_showImages = nullptr;
    QComboBox *m_floatingClock = nullptr;
    QComboBox *m_singleClick = nullptr;
    QComboBox *m_doubleClick = nullptr;
    QComboBox *m_hotkeyActions = nullptr;
    QPushButton *m_editHotkey = nullptr;
    QCheckBox *m_checkAtStartup = nullptr;
    QCheckBox *m_useProxy = nullptr;
    QList<QWidget *> m_proxyFields;  // the server and port with their labels
    QLineEdit *m_proxyServer = nullptr;
    QLineEdit *m_proxyPort = nullptr;
};

} // namespace quorvel::preferences
