/*
 * Edits time synchronization settings and their server lists in a private copy, m_edit, and hands
 * them to the bound live options only on apply. BindOptions copies live values in, ApplyChanges
 * copies them back and saves, and DiscardChanges binds again. User changes pass through edit(),
 * which marks the page modified unless m_loading says that code is filling the controls. m_shown
 * points at the list inside m_edit that belongs to the chosen source, and table row i always
 * stands for server i of that list, so each list operation must update both.
 */
#include "preferences/Frame_SyncOptions.h"

#include "preferences/Form_ProxyOptions.h"
#include "preferences/Form_ServerOptions.h"
#include "preferences/PageWidgets.h"
#include "sync/ServerAddress.h"
#include "widgets/ComponentLocalization.h"

#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorvel::preferences {

using options::TServerOptions;
using options::TServersOptions;
using options::TSyncEngineOptions;
using options::TZintOptions;

namespace {

const QString kFormName = QStringLiteral("Frame_SyncOptions");
// The header labels set in the constructor follow this order, so a new column has to be added in
// both places and in the column count.
enum Column { ColActive, ColAddress, ColAuthentication, ColLocation };

// True for the Time and LAN sources, false for SNTP. showSourceList derives the proxy button, the
// UDP note and the authentication column from this one answer.
bool usesProxy(TSyncEngineOptions::TExactTimeSource source)
{
    // Only the Time protocol runs over the SOCKS tunnel.
    return source != TSyncEngineOptions::etsSNTPServer;
}

} // namespace

// m_edit must exist before connectControls, which stores addresses of its fields. The texts set
// here come after the form resource, so it cannot replace them. The final fill() shows the fresh
// copy's values and sets m_shown, which the handlers use without a null test; it runs under
// m_loading because the signals are already connected.
TFrame_SyncOptions::TFrame_SyncOptions(const PreferencesContext &context, QWidget *parent)
    : PreferencesPage(PageId::Sync, context, parent), m_edit(TZintOptions::Create<TSyncEngineOptions>())
{
    setObjectName(kFormName);
    buildControls();
    widgets::ApplyFormResource(this, kFormName);
    m_interval->setSuffix(QLatin1Char(' ') + text(15013));
    m_servers->setHeaderLabels({QString(), text(15020), text(15022), text(15021)});
    m_udpNote->setText(text(15024) + QLatin1Char('\n') + text(15025));
    connectControls();
    m_loading = true;
    fill();
    m_loading = false;
}

TFrame_SyncOptions::~TFrame_SyncOptions() = default;

void TFrame_SyncOptions::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading("xlblGeneralOptions", this));

    auto *sourceRow = new QHBoxLayout;
    m_source = named<QComboBox>("cbExactTimeSource", this);
    m_proxyButton = named<QPushButton>("btnProxyOptions", this);
    auto *menu = named<QMenu>("pmMoreOptions", this);
    m_moreOptions = menuButton("btnMoreOptions", menu, this);
    sourceRow->addWidget(m_source, 1);
    sourceRow->addWidget(m_proxyButton);
    sourceRow->addWidget(m_moreOptions);
    layout->addLayout(sourceRow);

    QMenu *methods = menu->addMenu(QString());
    methods->setObjectName(QStringLiteral("miTimeAdjustMethod"));
    auto *methodGroup = new QActionGroup(methods);
    // The array index is the value of TTimeAdjustMethod: the handlers cast it to the enum and
    // fill() compares against it, so these three must stay in enum order.
    m_adjustMethods[0] = checkItem(methods, "miAdjustTimeOnly", methodGroup);
    m_adjustMethods[1] = checkItem(methods, "miAdjustMinutesAndSecondsOnly", methodGroup);
    m_adjustMethods[2] = checkItem(methods, "miAdjustDateAndTime", methodGroup);
    m_logEvents = checkItem(menu, "miLogEvents");
    menu->addSeparator();
    m_onStartup = checkItem(menu, "miAutoAdjustOnStartup");
    m_onConnection = checkItem(menu, "miAutoAdjustOnRASConnection");
    m_atIntervals = checkItem(menu, "miAdjustAtRegularIntervals");

    auto *intervalRow = new QHBoxLayout;
    auto *intervalLabel = named<QLabel>("lblIntervalValue", this);
    m_interval = named<QSpinBox>("sedtIntervalValue", this);
    // The box clamps what it is given: a stored 1000 shows as 720, while m_edit keeps 1000 until
    // the user changes the value. The upper bound fits the ushort the handler casts to.
    m_interval->setRange(1, 720);
    intervalLabel->setBuddy(m_interval);
    intervalRow->addWidget(intervalLabel);
    intervalRow->addWidget(m_interval);
    intervalRow->addStretch(1);
    layout->addLayout(intervalRow);

    layout->addWidget(heading("xlblServersList", this));
    auto *toolRow = new QHBoxLayout;
    m_addButton = toolButton("btnAddServer", ToolIcon::Add, this);
    // Kept apart from the add button because these four need a selected row. connectControls wires
    // them by position, so their order matters.
    m_selectionButtons = {toolButton("btnDeleteServer", ToolIcon::Delete, this),
                          toolButton("btnServerProperties", ToolIcon::Properties, this),
                          toolButton("btnMoveServerUp", ToolIcon::MoveUp, this),
                          toolButton("btnMoveServerDown", ToolIcon::MoveDown, this)};
    toolRow->addWidget(m_addButton);
    for (QToolButton *b : m_selectionButtons)
        toolRow->addWidget(b);
    toolRow->addStretch(1);
    layout->addLayout(toolRow);

    m_servers = named<QTreeWidget>("lvServers", this);
    if (auto *label = findChild<QLabel *>(QStringLiteral("xlblServersList")))
        label->setBuddy(m_servers);  // names the list for a screen reader
    m_servers->setColumnCount(4);
    m_servers->setRootIsDecorated(false);
    m_servers->setSelectionMode(QAbstractItemView::SingleSelection);
    m_servers->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Text cannot be edited in place, only through the dialog; the check boxes still respond to
    // clicks.
    m_servers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // moveSelectedServer adds a distance in pixels to the scroll bar's value, which is right only
    // while the bar counts pixels rather than rows.
    m_servers->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_servers->setAllColumnsShowFocus(true);
    m_servers->header()->setStretchLastSection(true);
    m_servers->setColumnWidth(ColActive, 23);
    m_servers->setColumnWidth(ColAddress, 196);
    m_servers->setColumnWidth(ColAuthentication, 140);
    m_servers->setColumnWidth(ColLocation, 300);
    layout->addWidget(m_servers, 1);

    m_udpNote = named<QLabel>("lblUdpNote", this);
    m_udpNote->setWordWrap(true);
    layout->addWidget(m_udpNote);
}

void TFrame_SyncOptions::connectControls()
{
    connect(m_source, &QComboBox::activated, this, [this](int index) {
        edit([&] {
            // The row is cast to the enum, so the items of the list must stand in the order of
            // TExactTimeSource.
            m_edit->ExactTimeSource = TSyncEngineOptions::TExactTimeSource(index);
            showSourceList();
            return true;
        });
    });
    for (int i = 0; i < 3; ++i)
        connect(m_adjustMethods[i], &QAction::triggered, this, [this, i] {
            edit([&] {
                m_edit->TimeAdjustMethod = TSyncEngineOptions::TTimeAdjustMethod(i);
                return true;
            });
        });
    // Each handler keeps a pointer into m_edit or its AutomationOptions, so those objects must not
    // be replaced while the page lives; BindOptions copies values into m_edit instead of
    // exchanging it.
    auto flag = [this](QAction *item, bool *target) {
        connect(item, &QAction::toggled, this, [this, target](bool on) {
            edit([&] {
                *target = on;
                // Skipped while loading along with the rest of the edit, which is why fill() sets
                // the enabled state itself.
                m_interval->setEnabled(m_atIntervals->isChecked());
                return true;
            });
        });
    };
    flag(m_logEvents, &m_edit->LogEvents);
    flag(m_onStartup, &m_edit->AutomationOptions->AutoAdjustOnStartup);
    flag(m_onConnection, &m_edit->AutomationOptions->AutoAdjustOnRASConnection);
    flag(m_atIntervals, &m_edit->AutomationOptions->AutoAdjustAtRegularIntervals);
    connect(m_interval, &QSpinBox::valueChanged, this, [this](int minutes) {
        edit([&] {
            m_edit->AutomationOptions->AutoAdjustIntervalValue = ushort(minutes);
            return true;
        });
    });
    connect(m_proxyButton, &QPushButton::clicked, this, &TFrame_SyncOptions::editProxy);
    connect(m_addButton, &QToolButton::clicked, this, &TFrame_SyncOptions::addServer);
    connect(m_selectionButtons[0], &QToolButton::clicked, this, &TFrame_SyncOptions::deleteServer);
    connect(m_selectionButtons[1], &QToolButton::clicked, this, &TFrame_SyncOptions::editSelectedServer);
    connect(m_selectionButtons[2], &QToolButton::clicked, this, [this] { moveSelectedServer(-1); });
    connect(m_selectionButtons[3], &QToolButton::clicked, this, [this] { moveSelectedServer(+1); });
    connect(m_servers, &QTreeWidget::itemSelectionChanged, this, &TFrame_SyncOptions::updateSelectionButtons);
    // itemChanged also fires when code sets a text or a check state, so code that writes to rows
    // sets m_loading first.
    connect(m_servers, &QTreeWidget::itemChanged, this, &TFrame_SyncOptions::rowChecked);
    connect(m_servers, &QTreeWidget::itemActivated, this, &TFrame_SyncOptions::editSelectedServer);
}

// With null, the working copy keeps its values and stays on show, but ApplyChanges has nowhere to
// put them and returns an empty outcome.
void TFrame_SyncOptions::BindOptions(TSyncEngineOptions *live)
{
    m_live = live;
    if (live)
        m_edit->CopyFrom(*live);
    m_loading = true;
    fill();
    m_loading = false;
    m_modified = false;
}

// The live options take the new values before the save, and keep them if it fails. m_modified then
// stays true, so the next apply tries to save again.
ApplyOutcome TFrame_SyncOptions::ApplyChanges()
{
    if (!m_modified || !m_live)
        return {};
    m_live->CopyFrom(*m_edit);
    ApplyOutcome outcome{true, m_live->Save()};
    m_modified = !outcome.saved.ok();
    return outcome;
}

void TFrame_SyncOptions::DiscardChanges() { BindOptions(m_live); }

// Callers must set m_loading, because setChecked and setValue emit the same signals as a user
// edit. showSourceList is called by hand since setCurrentIndex does not emit activated.
void TFrame_SyncOptions::fill()
{
    const auto *automation = m_edit->AutomationOptions;
    m_source->setCurrentIndex(int(m_edit->ExactTimeSource));
    showSourceList();
    for (int i = 0; i < 3; ++i)
        m_adjustMethods[i]->setChecked(int(m_edit->TimeAdjustMethod) == i);
    m_logEvents->setChecked(m_edit->LogEvents);
    m_onStartup->setChecked(automation->AutoAdjustOnStartup);
    m_onConnection->setChecked(automation->AutoAdjustOnRASConnection);
    m_atIntervals->setChecked(automation->AutoAdjustAtRegularIntervals);
    m_interval->setValue(automation->AutoAdjustIntervalValue);
    m_interval->setEnabled(automation->AutoAdjustAtRegularIntervals);
}

// The list remains part of m_edit. A value outside the three cases also ends at the SNTP list.
TServersOptions *TFrame_SyncOptions::listOf(TSyncEngineOptions::TExactTimeSource source) const
{
    switch (source) {
    case TSyncEngineOptions::etsTimeServer:
        return m_edit->TimeServers;
    case TSyncEngineOptions::etsLANTimeServer:
        return m_edit->LANTimeServers;
    case TSyncEngineOptions::etsSNTPServer:
        break;
    }
    return m_edit->SNTPServers;
}

// m_shown has to change before rebuildRows reads it. Choosing etsLANTimeServer, for instance,
// shows LANTimeServers and the proxy button, and hides the UDP note and the authentication column;
// etsSNTPServer does the reverse.
void TFrame_SyncOptions::showSourceList()
{
    m_shown = listOf(m_edit->ExactTimeSource);
    const bool proxy = usesProxy(m_edit->ExactTimeSource);
    m_proxyButton->setVisible(proxy);
    m_udpNote->setVisible(!proxy);
    // Only the SNTP list asks NTS servers; elsewhere an "nts://" entry is no authenticated one.
    m_servers->setColumnHidden(ColAuthentication, proxy);
    rebuildRows();
}

// The authentication text is derived from the address, so it has to be rewritten whenever the
// address changes.
void TFrame_SyncOptions::setRowTexts(QTreeWidgetItem *item, const TServerOptions &server)
{
    item->setCheckState(ColActive, server.Active ? Qt::Checked : Qt::Unchecked);
    item->setText(ColAddress, server.Address);
    item->setText(ColLocation, server.Location);
    item->setText(ColAuthentication, sync::isNtsAddress(server.Address) ? text(15023) : QString());
}

void TFrame_SyncOptions::rebuildRows()
{
    // This runs both inside fill(), where the flag is already set, and inside a user edit, where
    // it is not. Resetting it to plain false would make the remaining setters of fill() count as
    // edits.
    const bool wasLoading = m_loading;
    m_loading = true;  // filling the check boxes is no user edit
    m_servers->clear();
    for (int i = 0; i < m_shown->Count(); ++i) {
        // Passing the tree as parent appends the row, which keeps row and list index equal.
        auto *item = new QTreeWidgetItem(m_servers);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        setRowTexts(item, *m_shown->Server(i));
    }
    m_loading = wasLoading;
    // Clearing dropped the selection, so the buttons go grey; a caller that wants a row selected
    // must select it afterwards, as addServer does.
    updateSelectionButtons();
}

// Returns the index into m_shown, or -1 with nothing selected.
int TFrame_SyncOptions::selectedRow() const
{
    const QList<QTreeWidgetItem *> selected = m_servers->selectedItems();
    return selected.isEmpty() ? -1 : m_servers->indexOfTopLevelItem(selected.first());
}

// The move buttons stay enabled on the first and last row too; moveSelectedServer itself turns
// down a step past either end.
void TFrame_SyncOptions::updateSelectionButtons()
{
    const bool selected = selectedRow() >= 0;
    for (QToolButton *b : m_selectionButtons)
        b->setEnabled(selected);
}

void TFrame_SyncOptions::markModified()
{
    // Set before the signal, so that a listener asking the page about its state already sees the
    // change.
    m_modified = true;
    emit changed();
}

// change returns whether anything was really altered; a cancelled dialog returns false and leaves
// the page unmodified. m_loading is tested only on entry, so a change may set it while it rewrites
// rows.
void TFrame_SyncOptions::edit(const std::function<bool()> &change)
{
    if (m_loading)
        return;
    if (change())
        markModified();
}

void TFrame_SyncOptions::rowChecked(QTreeWidgetItem *item, int column)
{
    const int row = m_servers->indexOfTopLevelItem(item);
    TServerOptions *server = m_shown->Server(row);
    if (column != ColActive || !server)
        return;
    edit([&] {
        const bool on = item->checkState(ColActive) == Qt::Checked;
        // A signal that brings no new state must not mark the page modified.
        if (on == server->Active)
            return false;
        server->Active = on;
        return true;
    });
}

void TFrame_SyncOptions::addServer()
{
    edit([&] {
        // The new server belongs to this pointer until Add takes it, so a cancelled dialog
        // discards it and the list is never touched.
        std::unique_ptr<TZintOptions> server = m_shown->CreateItem();
        if (!EditServer(*static_cast<TServerOptions *>(server.get()), this))
            return false;
        const int row = m_shown->Add(std::move(server));
        rebuildRows();
        // Must follow rebuildRows, which deletes the old items. Selecting the new row also enables
        // the selection buttons again.
        m_servers->setCurrentItem(m_servers->topLevelItem(row));
        return true;
    });
}

void TFrame_SyncOptions::deleteServer()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    edit([&] {
        m_shown->Delete(row);
        rebuildRows();
        return true;
    });
}

void TFrame_SyncOptions::editSelectedServer()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    edit([&] {
        TServerOptions *server = m_shown->Server(row);
        // The dialog works directly on the server in m_edit, so only this row's texts need
        // refreshing and the selection survives.
        if (!EditServer(*server, this))
            return false;
        m_loading = true;
        setRowTexts(m_servers->topLevelItem(row), *server);
        m_loading = false;
        return true;
    });
}

void TFrame_SyncOptions::moveSelectedServer(int step)
{
    const int row = selectedRow();
    const int other = row + step;
    // The row test is needed besides the bounds: with nothing selected, row is -1 and a step of +1
    // gives 0, a valid index. With 5 servers, row 4 moved down gives 5 and is refused.
    if (row < 0 || other < 0 || other >= m_shown->Count())
        return;
    edit([&] {
        TServerOptions *a = m_shown->Server(row);
        TServerOptions *b = m_shown->Server(other);
        // The two servers swap their values through a third object while the objects themselves
        // keep their places in the list, so a now holds what b held and both rows need new texts.
        std::unique_ptr<TZintOptions> held = a->CreateSame();
        held->CopyFrom(*a);
        a->CopyFrom(*b);
        b->CopyFrom(*held);
        m_loading = true;
        setRowTexts(m_servers->topLevelItem(row), *a);
        setRowTexts(m_servers->topLevelItem(other), *b);
        m_loading = false;
        // The moved row stays where it was on screen: the view follows it by one row.
        const int distance = m_servers->visualItemRect(m_servers->topLevelItem(other)).top()
                             - m_servers->visualItemRect(m_servers->topLevelItem(row)).top();
        QScrollBar *bar = m_servers->verticalScrollBar();
        // Read before setCurrentItem, which may scroll by itself to bring the row into view.
        const int scrolled = bar->value();
        m_servers->setCurrentItem(m_servers->topLevelItem(other));
        // With rows 20 pixels high, moving down from a scroll value of 100 sets 120, so the lower
        // row appears where the upper one was. The bar clamps at its ends, and there the row does
        // move on screen.
        bar->setValue(scrolled + distance);
        return true;
    });
}

void TFrame_SyncOptions::editProxy()
{
    // The dialog receives the proxy options of the working copy, so accepted values still wait for
    // ApplyChanges.
    edit([&] { return EditProxy(*m_edit->ProxyOptions, this); });
}

} // namespace quorvel::preferences
