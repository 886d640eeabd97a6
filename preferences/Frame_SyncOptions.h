// The "Internet Time" page: time source, the three server lists, the proxy, the adjust
// method, logging and the automatic starts. It edits a copy of the engine's options and
// hands it back when the preferences window applies the page.
#pragma once

#include "options/SyncOptions.h"
#include "preferences/PreferencesPage.h"

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorvel::preferences {

class TFrame_SyncOptions : public PreferencesPage {
    Q_OBJECT
public:
    // Edits context.sync.
    explicit TFrame_SyncOptions(const PreferencesContext &context, QWidget *parent = nullptr);
    ~TFrame_SyncOptions() override;

    // Copies live into the edit copy and shows it; nothing pending afterwards.
    void BindOptions(options::TSyncEngineOptions *live);
    // When modified: copies the edit copy into the live options and saves them; a failed
    // save keeps the edits pending.
    ApplyOutcome ApplyChanges();
    void DiscardChanges();
    bool Modified() const { return m_modified; }
    const options::TSyncEngineOptions &editCopy() const { return *m_edit; }

    void load() override { BindOptions(context().sync); }
    ApplyOutcome apply() override { return ApplyChanges(); }
    void revert() override { DiscardChanges(); }
    bool hasPendingChanges() const override { return m_modified; }

private:
    void buildControls();
    void connectControls();
    void fill();
    void showSourceList();
    void rebuildRows();
    void updateSelectionButtons();
    void markModified();
    // Runs an edit only when not filling; marks the page modified when it says so.
    void edit(const std::function<bool()> &change);

    void addServer();
    void deleteServer();
    void editSelectedServer();
    void moveSelectedServer(int step);
    void rowChecked(QTreeWidgetItem *item, int column);
    void editProxy();
    int selectedRow() const;
    void setRowTexts(QTreeWidgetItem *item, const options::TServerOptions &server);

    options::TServersOptions *listOf(options::TSyncEngineOptions::TExactTimeSource source) const;

    options::TSyncEngineOptions *m_live = nullptr;
    std::unique_ptr<options::TSyncEngineOptions> m_edit;
    options::TServersOptions *m_shown = nullptr;
    bool m_modified = false;
    bool m_loading = false;

    QComboBox *m_source = nullptr;
    QPushButton *m_proxyButton = nullptr;
    QLabel *m_udpNote = nullptr; // SNTP and NTS: no proxy; how to write an NTS server
    QToolButton *m_moreOptions = nullptr;
    QAction *m_adjustMethods[3] = {};
    QAction *m_logEvents = nullptr;
    QAction *m_onStartup = nullptr;
    QAction *m_onConnection = nullptr;
    QAction *m_atIntervals = nullptr;
    QSpinBox *m_interval = nullptr;
    QList<QToolButton *> m_selectionButtons;  // delete, properties, up, down
    QToolButton *m_addButton = nullptr;
    QTreeWidget *m_servers = nullptr;
};

} // namespace quorvel::preferences
