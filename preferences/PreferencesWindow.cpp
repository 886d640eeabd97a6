// The preferences window: side menu, page slots, auto-apply and the button row.
#include "preferences/PreferencesWindow.h"

#include "time/Time.h"
#include "deskclock/DeskClockDrawer.h"
#include "options/ProgramOptions.h"
#include "options/TextElementOptions.h"
#include "platform/system/DataFolder.h"
#include "options/SettingsKeys.h"
#include "preferences/ApplyNotifications.h"
#include "preferences/LogCategory.h"
#include "preferences/PreviewBox.h"
#include "preferences/StandardIcons.h"
#include "preferences/TextElementPage.h"
#include "preferences/TrayClockLayoutPage.h"
#include "preferences/UserDialogs.h"
#include "strings/ActiveParts.h"
#include "strings/Localization.h"
#include "widgets/AccessibleNames.h"
#include "widgets/ComponentLocalization.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace quorvel::preferences {

namespace {

using options::TPreferencesWindowOptions;

// Room for the window manager's frame around the window: borders and a title bar.
const QSize kFrameAllowance(16, 48);

// A page's scroll area: as large as its page needs, so that the window grows with it,
// until the window has to shrink to the screen; then the page scrolls.
class PageArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // The cached size hint goes stale when the mode flips, so updateGeometry makes the enclosing
    // layout ask for it again.
    void setScrolling(bool on)
    {
        m_scrolling = on;
        updateGeometry();
    }
    // With scrolling off the page's own minimum is passed up, so the window cannot become too
    // small for it. With scrolling on, or with no page set, the scroll area's small hint applies.
    QSize minimumSizeHint() const override
    {
        return m_scrolling || !widget() ? QScrollArea::minimumSizeHint() : widget()->minimumSizeHint();
    }

private:
    bool m_scrolling = false;
};
using strings::GetLocalizedString;

constexpr int kCaptionId = 11001;
constexpr int kMenuId = 11009;
constexpr int kAutoApplyId = 11010;
constexpr int kSaveFailedId = 11011;
constexpr int kOkId = 201, kCancelId = 202, kApplyId = 203;
constexpr int kWheelStep = 8;  // pixels per wheel message

// One side-menu button. Rows are looked up by the page's ordinal, so a new PageId needs its row at
// the same position.
struct SideEntry {
    int captionId;
    QStyle::StandardPixmap image;  // where the icon theme has no icon of that name
    const char *themeIcon;
};
// In side-menu order (PageId); captions 11002..11008.
constexpr std::array<SideEntry, kPageCount> kSideEntries{{
    {11002, QStyle::SP_ComputerIcon, "preferences-system-time"},
    {11003, QStyle::SP_MessageBoxInformation, "dialog-information"},
    {11004, QStyle::SP_DialogSaveButton, "edit-copy"},
    {11005, QStyle::SP_FileDialogDetailedView, "x-office-calendar"},
    {11006, QStyle::SP_DesktopIcon, "user-desktop"},
    {11007, QStyle::SP_DriveNetIcon, "network-workgroup"},
    {11008, QStyle::SP_FileDialogInfoView, "preferences-system"},
}};

// Apply all and revert all visit the pages in this order.
constexpr std::array<PageId, 6> kEditOrder{PageId::TrayClock, PageId::Tooltip,  PageId::CopyToClipboard,
                                           PageId::DeskClock, PageId::Calendar, PageId::Sync};

// All four values must be known; if even one is the marker, place() centres the window instead of
// using the others.
bool placementKnown(const TPreferencesWindowOptions &o)
{
    const int none = TPreferencesWindowOptions::kNoPlacement;
    return o.LastX != none && o.LastY != none && o.LastW != none && o.LastH != none;
}

// Without program options auto-apply counts as off, and edits wait for Ok or Apply.
bool autoApplyChanges(const options::TProgramOptions *program)
{
    return program && program->AdditionalProgramOptions->AutoApplyChanges;
}

} // namespace

// The order of the steps matters. Pages copy m_context when they are created, so dialogs and
// windowOptions go into it first. The side menu precedes the pages because buildPages disables the
// button of an empty slot, and localize() follows once all the controls exist. place() comes late
// since it measures the finished layout and selects the first page.
TForm_Preferences::TForm_Preferences(const PreferencesContext &context, ApplyNotifications *notifications,
                                     UserDialogs *dialogs, QWidget *parent)
    : QWidget(parent), m_context(context), m_notifications(notifications)
{
    setObjectName(QStringLiteral("Form_Preferences"));
    // close() deletes the window, so it has to be created with new, and a plain pointer to it is
    // dead afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // A top-level window with its own taskbar entry, whatever the caller's parent.
    setWindowFlag(Qt::Window);
    // This floor also acts as the default size in place(); fitTo lowers it when the screen has
    // less room.
    setMinimumSize(696, 480);
    setWindowTitle(GetLocalizedString(kCaptionId));

    // A caller's dialogs stay the caller's; only the fallback made here is owned by the window.
    if (!dialogs) {
        m_ownDialogs = std::make_unique<QtUserDialogs>();
        dialogs = m_ownDialogs.get();
    }
    m_context.dialogs = dialogs;

    m_windowOptions = options::TZintOptions::CreateAt<TPreferencesWindowOptions>(
        options::HKEY_CURRENT_USER, options::SettingsKey(QStringLiteral("PreferencesWindow")));
    // Load messages only go to the log, and the window opens all the same.
    const options::LoadResult loaded = m_windowOptions->Load();
    for (const QString &message : loaded.messages)
        qCWarning(lcPreferences) << message;
    m_context.windowOptions = m_windowOptions.get();

    auto *layout = new QHBoxLayout(this);
    buildSideMenu();
    layout->addWidget(m_sideMenu);
    auto *right = new QVBoxLayout;
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("lblHeader"));
    QFont headerFont = m_header->font();
    headerFont.setBold(true);
    // Scales with the user's font: 10 points become 14.
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.4);
    m_header->setFont(headerFont);
    right->addWidget(m_header);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("pcPages"));
    right->addWidget(m_stack, 1);
    layout->addLayout(right, 1);
    // The pages before the button row: Tab goes from the side menu into the page shown.
    buildPages();
    right->addWidget(buildButtonRow());
    connectDeskClockPreview();
    localize();
    applySideMenuImages();
    place();
    strings::AddActivePart(strings::apPreferences);
}

TForm_Preferences::~TForm_Preferences()
{
    // Pages go first: they refer to the window options, the dialogs and the drawer.
    for (PreferencesPage *&page : m_pages) {
        // Deleting a page also takes it out of its scroll area, so Qt does not delete it again
        // with the window's other children. It happens in the destructor's body because the
        // members the pages refer to are destroyed right after it.
        delete page;
        page = nullptr;
    }
    // Balances the AddActivePart at the end of the constructor.
    strings::RemoveActivePart(strings::apPreferences);
}

void TForm_Preferences::buildSideMenu()
{
    m_sideMenu = new QScrollArea(this);
    m_sideMenu->setObjectName(QStringLiteral("xdpnlSideMenu"));
    m_sideMenu->setWidgetResizable(true);
    m_sideMenu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sideMenu->setFrameShape(QFrame::StyledPanel);
    // Its buttons take the focus; the area itself would be a stop that shows nothing.
    m_sideMenu->setFocusPolicy(Qt::NoFocus);
    auto *panel = new QWidget(m_sideMenu);
    auto *column = new QVBoxLayout(panel);
    column->setSpacing(2);
    // No QButtonGroup: Tab would then reach only its checked button, and each page button must
    // be reachable; selectPage keeps exactly one checked.
    for (int i = 0; i < kPageCount; ++i) {
        auto *button = new QToolButton(panel);
        // Object names count from 1: slot 0 is TBXButton1, slot 6 is TBXButton7.
        button->setObjectName(QStringLiteral("TBXButton%1").arg(i + 1));
        button->setText(GetLocalizedString(kSideEntries[size_t(i)].captionId));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(32, 32));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFocusPolicy(Qt::StrongFocus);
        // clicked, unlike toggled, is not emitted by setChecked, so selectPage can set the check
        // marks without being called again. A click on the current page's button unchecks it
        // first, and selectPage checks it again.
        connect(button, &QToolButton::clicked, this, [this, i] { selectPage(PageId(i)); });
        column->addWidget(button);
        m_sideButtons[size_t(i)] = button;
    }
    m_menuButton = new QToolButton(panel);
    m_menuButton->setObjectName(QStringLiteral("TBXSubmenuItem1"));
    m_menuButton->setText(GetLocalizedString(kMenuId));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setFocusPolicy(Qt::StrongFocus);
    // The button does not take ownership of the menu; it stays with whoever put it into the
    // context.
    m_menuButton->setMenu(m_context.mainMenu);
    m_menuButton->setVisible(m_context.mainMenu != nullptr);
    column->addWidget(m_menuButton);
    column->addStretch(1);
    m_sideMenu->setWidget(panel);
    // There is no horizontal scroll bar, so the area must be at least as wide as its panel: a
    // panel of 120 pixels gives 124.
    m_sideMenu->setMinimumWidth(panel->sizeHint().width() + 4);
    // Wheel events over the menu arrive at the viewport, not at the scroll area, so eventFilter
    // has to watch the viewport.
    m_sideMenu->viewport()->installEventFilter(this);
}

// setWidget makes the area the page's parent. Only PageArea objects may enter m_pageAreas, because
// fitTo casts its entries back without a check.
QScrollArea *TForm_Preferences::scrolling(QWidget *page)
{
    auto *area = new PageArea(m_stack);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->setWidget(page);
    m_pageAreas << area;
    return area;
}

// Each slot adds exactly one widget to the stack, even without a page, because selectPage uses the
// ordinal as the stack index.
void TForm_Preferences::buildPages()
{
    for (int i = 0; i < kPageCount; ++i) {
        PreferencesPage *page = CreatePreferencesPage(PageId(i), m_context, m_stack);
        m_pages[size_t(i)] = page;
        if (page) {
            m_stack->addWidget(scrolling(page));
            connect(page, &PreferencesPage::changed, this, &TForm_Preferences::onPageChanged);
            // The page has already saved by itself; this only reports the result, in the same way
            // as applyAll does.
            connect(page, &PreferencesPage::appliedAtOnce, this,
                    [this, i](const ApplyOutcome &outcome) { reportApplied(PageId(i), outcome); });
            connect(page, &PreferencesPage::windowOptionsChanged, this, [this] {
                const options::SaveResult saved = m_windowOptions->Save();
                if (!saved.ok())
                    m_context.dialogs->showError(this, strings::FormatLocalized(kSaveFailedId, saved.message));
                // Runs after a failed save too, since the menu follows the options in memory.
                applySideMenuImages();
            });
        } else {
            // A slot whose page this build lacks: an empty page, its button unavailable.
            m_stack->addWidget(new QWidget(m_stack));
            // selectPage ignores a disabled button, so the empty slot cannot be opened.
            m_sideButtons[size_t(i)]->setEnabled(false);
        }
    }
}

// The auto-apply box is left unchecked here; showEvent sets it from the program options without
// triggering the handler connected below.
QWidget *TForm_Preferences::buildButtonRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_autoApply = new QCheckBox(GetLocalizedString(kAutoApplyId), row);
    m_autoApply->setObjectName(QStringLiteral("chbAutoApply"));
    layout->addWidget(m_autoApply);
    layout->addStretch(1);
    // Adds each button as it is created, so the order of the calls below is the order in the row.
    const auto button = [&](const char *name, int textId) {
        auto *b = new QPushButton(GetLocalizedString(textId), row);
        b->setObjectName(QLatin1String(name));
        layout->addWidget(b);
        return b;
    };
    m_ok = button("btnOk", kOkId);
    m_cancel = button("btnCancel", kCancelId);
    m_apply = button("btnApply", kApplyId);
    // Outside a QDialog a default button does not react to Enter by itself; keyPressEvent provides
    // that.
    m_ok->setDefault(true);
    connect(m_autoApply, &QCheckBox::toggled, this, &TForm_Preferences::onAutoApplyToggled);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        applyAll();
        // A save that failed keeps its edits pending; the window stays so they are not lost.
        if (!hasPendingChanges())
            close();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Only the working copies go back. What was applied earlier stays, as do the edits of a
        // page that applies at once.
        revertAll();
        close();
    });
    connect(m_apply, &QPushButton::clicked, this, &TForm_Preferences::applyAll);
    return row;
}

// Needs all the controls in place, since it works on the window's tree under the name
// "Form_Preferences".
void TForm_Preferences::localize()
{
    try {
        // A failure is shown and not passed on, so the constructor goes on and the controls still
        // get their accessible names.
        widgets::LocalizeComponent(this, objectName());
    } catch (const std::exception &e) {
        m_context.dialogs->showError(this, QString::fromUtf8(e.what()));
    }
    widgets::NameUnnamedControls(this);
}

// May only lower the minimum size, never raise it. A work area of 1024 x 768 leaves room for 1008
// x 720.
void TForm_Preferences::fitTo(const QRect &workArea)
{
    // The window manager's frame is not known before the window shows: leave room for one.
    const QSize room = workArea.size() - kFrameAllowance;
    // The effective minimum is the larger of the layout's hint and the set minimum, per direction.
    // If bounding it to the room changes it, the pages do not fit: 696 x 800 in 1008 x 720 becomes
    // 696 x 720, so all the pages switch to scrolling.
    if (minimumSizeHint().expandedTo(minimumSize()).boundedTo(room) != minimumSizeHint().expandedTo(minimumSize())) {
        for (QScrollArea *area : m_pageAreas)
            static_cast<PageArea *>(area)->setScrolling(true);
        // Without a lower minimum the resize below would stop at the old one.
        setMinimumSize(minimumSize().boundedTo(room));
    }
    // Only shrinks; a window that already fits keeps its size.
    resize(size().boundedTo(room));
    // move() places the frame's corner: keep the frame inside.
    const int right = workArea.left() + room.width() - width(), bottom = workArea.top() + room.height() - height();
    // right and bottom are the last corner positions at which the window still fits. With left 0,
    // room 1008 and width 696, x is kept within 0 to 312. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp requires.
    move(std::clamp(x(), workArea.left(), std::max(workArea.left(), right)),
         std::clamp(y(), workArea.top(), std::max(workArea.top(), bottom)));
}

// Size and position come first, from the saved values or centred at the minimum size, then the fit
// to the screen, then the page.
void TForm_Preferences::place()
{
    const TPreferencesWindowOptions &o = *m_windowOptions;
    PageId first = PageId::TrayClock;
    if (o.RememberWindowState()) {
        if (placementKnown(o)) {
            resize(o.LastW, o.LastH);
            move(o.LastX, o.LastY);
        } else {
            resize(minimumSize());
            if (const QScreen *screen = QGuiApplication::primaryScreen())
                move(screen->availableGeometry().center() - rect().center());
        }
        // The stored tab counts from 1: 3 opens ordinal 2, CopyToClipboard. A value outside 1 to 7
        // leaves the tray clock page.
        if (o.LastTabNum >= 1 && o.LastTabNum <= kPageCount)
            first = PageId(o.LastTabNum - 1);
    } else {
        resize(minimumSize());
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // A saved position can lie on a screen that is no longer connected. screenAt then gives null,
    // and the window is moved into the primary screen.
    const QScreen *screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        fitTo(screen->availableGeometry());
    selectPage(first);
}

// Called by the constructor and again after each edit of the window's options. An empty QIcon
// removes the image when images are off.
void TForm_Preferences::applySideMenuImages()
{
    const bool show = m_windowOptions->ShowImagesInSideMenu;
    for (int i = 0; i < kPageCount; ++i) {
        QToolButton *b = m_sideButtons[size_t(i)];
        const SideEntry &entry = kSideEntries[size_t(i)];
        b->setIcon(show ? keptThemedIcon(*style(), QLatin1String(entry.themeIcon), entry.image, b->iconSize()) : QIcon());
        b->setToolButtonStyle(show ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextOnly);
    }
}

void TForm_Preferences::keyPressEvent(QKeyEvent *event)
{
    // As in a dialog: Esc is Cancel, Enter the focused push button or else the default one.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // The keypad's Enter carries KeypadModifier, which is masked out above. With Ctrl, Alt or
    // Shift held the key goes to the base class.
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
            // click() works on a hidden button too, so Esc also closes the window while auto-apply
            // hides Cancel.
            m_cancel->click();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Without a focused widget the cast gives null, and Ok is clicked.
            if (auto *focused = qobject_cast<QPushButton *>(focusWidget()); focused && focused->isEnabled())
                focused->click();
            else
                m_ok->click();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

// A disabled button means a slot without a page: the request is dropped and the current page
// stays. Otherwise m_currentPage, the check marks, the stack and the header change together, and
// rememberPlacement later stores m_currentPage.
void TForm_Preferences::selectPage(PageId id)
{
    QToolButton *button = m_sideButtons[size_t(id)];
    if (!button->isEnabled())
        return;
    m_currentPage = id;
    for (QToolButton *b : m_sideButtons)
        b->setChecked(b == button);
    m_stack->setCurrentIndex(int(id));
    m_header->setText(button->text());
}

// Skips empty slots and pages that save each edit themselves, so callers need neither check.
template <class F> void TForm_Preferences::forEachEditPage(F &&f) const
{
    for (PageId id : kEditOrder)
        if (PreferencesPage *page = m_pages[size_t(id)]; page && !page->appliesAtOnce())
            f(id, *page);
}

void TForm_Preferences::applyAll()
{
    // A page with nothing pending returns applied as false and is passed over silently. A failed
    // save does not stop the pages after it.
    forEachEditPage([this](PageId id, PreferencesPage &page) { reportApplied(id, page.apply()); });
    updateButtonRow();
}

void TForm_Preferences::revertAll()
{
    forEachEditPage([](PageId, PreferencesPage &page) { page.revert(); });
    updateButtonRow();
}

// Once one page has pending edits, the short circuit spares the others the question.
bool TForm_Preferences::hasPendingChanges() const
{
    bool pending = false;
    forEachEditPage([&pending](PageId, PreferencesPage &page) { pending = pending || page.hasPendingChanges(); });
    return pending;
}

// Nothing applied: silence. Save failed: an error box and no notification. Saved: the
// notification, if there is a receiver.
void TForm_Preferences::reportApplied(PageId id, const ApplyOutcome &outcome)
{
    if (!outcome.applied)
        return;
    if (!outcome.saved.ok()) {
        m_context.dialogs->showError(this, strings::FormatLocalized(kSaveFailedId, outcome.saved.message));
        return;
    }
    if (m_notifications)
        m_notifications->optionsSaved(id);
}

// Runs inside the page's changed signal, so with auto-apply the edit is live and saved before the
// page's emit returns.
void TForm_Preferences::onPageChanged()
{
    if (autoApplyChanges(m_context.program))
        applyAll();
    updateButtonRow();
}

void TForm_Preferences::onAutoApplyToggled(bool on)
{
    if (m_context.program) {
        options::TAdditionalProgramOptions &additional = *m_context.program->AdditionalProgramOptions;
        // Saves only when the value really changes.
        if (additional.AutoApplyChanges != on) {
            additional.AutoApplyChanges = on;
            const options::SaveResult saved = additional.Save();
            if (!saved.ok())
                m_context.dialogs->showError(this, strings::FormatLocalized(kSaveFailedId, saved.message));
        }
    }
    // Runs for both directions, so edits still pending when the box is toggled are applied at
    // once.
    applyAll();
}

// With auto-apply on, only Ok remains visible. Apply is enabled just while something is pending,
// for example after a failed save.
void TForm_Preferences::updateButtonRow()
{
    const bool manual = !m_autoApply->isChecked();
    m_apply->setVisible(manual);
    m_cancel->setVisible(manual);
    m_apply->setEnabled(hasPendingChanges());
}

void TForm_Preferences::connectDeskClockPreview()
{
    // Null for an empty slot or a page of another class; then no drawer is made.
    auto *page = qobject_cast<TFrame_TextElement *>(m_pages[size_t(PageId::DeskClock)]);
    if (!page)
        return;
    const QString folder = m_context.dataFolder.isEmpty() ? platform::dataFolder() : m_context.dataFolder;
    m_deskClockDrawer = std::make_unique<deskclock::TDeskClockDrawer>(folder + QStringLiteral("/Images/clock2.cfg"));
    // The painter keeps a plain pointer, which holds because the destructor deletes the pages
    // before m_deskClockDrawer goes.
    deskclock::TDeskClockDrawer *drawer = m_deskClockDrawer.get();
    page->setPreviewPainter([drawer](QImage &box, const options::TTextElementOptions &element) {
        // The options are lent for this one paint and taken back at the end, also when the size is
        // empty.
        drawer->SetOptions(&element);
        const QSize size = drawer->ClientSize();
        if (!size.isEmpty()) {
            // The same pixel ratio as the box, so the clock is copied pixel for pixel and not
            // rescaled.
            QImage clocks = ratioImage(size, box.devicePixelRatio());
            drawer->Paint(clocks, core::currentUtcTime());
            // Centred; a clock larger than the box starts at its corner.
            const QSize room = boxSize(box);
            // A box 300 wide and a clock of 200 give x = 50; a clock of 400 would give -50, which
            // becomes 0.
            const int x = qMax(0, int(std::lrint((room.width() - size.width()) / 2.0)));
            const int y = qMax(0, int(std::lrint((room.height() - size.height()) / 2.0)));
            // The temporary painter ends with this statement, which releases the box image for the
            // caller.
            QPainter(&box).drawImage(x, y, clocks);
        }
        drawer->SetOptions(nullptr);  // the element belongs to the page's schema
    });
}

void TForm_Preferences::RefreshLayoutDefaults()
{
    // An empty slot or a page of another class fails the cast, and the call does nothing.
    if (auto *page = qobject_cast<TFrame_TrayClockLayout *>(m_pages[size_t(PageId::TrayClock)]))
        page->SetDefaultOptions(m_context.trayClockDefaults);
}

void TForm_Preferences::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events also come when a hidden window is shown again; loading the pages a second time
    // would drop their pending edits.
    if (m_pagesBound)
        return;
    m_pagesBound = true;
    for (PreferencesPage *page : m_pages)
        if (page) {
            page->load();
            page->setPreviewEnabled(true);
        }
    {
        // Unblocked, a change of the check mark would run onAutoApplyToggled and with it applyAll.
        const QSignalBlocker block(m_autoApply);
        m_autoApply->setChecked(autoApplyChanges(m_context.program));
    }
    updateButtonRow();
}

void TForm_Preferences::rememberPlacement()
{
    TPreferencesWindowOptions &o = *m_windowOptions;
    if (!o.RememberWindowState())
        return;
    // x() and y() are the frame's corner, width() and height() the size without the frame. move()
    // and resize() in place() take the same measures, so the window does not drift from one
    // session to the next.
    o.LastX = x();
    o.LastY = y();
    o.LastW = width();
    o.LastH = height();
    // Stored from 1, as place() expects: Calendar, ordinal 3, is saved as 4.
    o.LastTabNum = int(m_currentPage) + 1;
    const options::SaveResult saved = o.Save();
    if (!saved.ok())
        m_context.dialogs->showError(this, strings::FormatLocalized(kSaveFailedId, saved.message));
}

// Neither applies nor reverts; Ok and Cancel do that before they call close(). The placement is
// read here, while the window still exists.
void TForm_Preferences::closeEvent(QCloseEvent *event)
{
    for (PreferencesPage *page : m_pages)
        if (page)
            page->setPreviewEnabled(false);
    rememberPlacement();
    event->accept();
}

bool TForm_Preferences::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sideMenu->viewport() && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        QScrollBar *bar = m_sideMenu->verticalScrollBar();
        // One wheel event moves 8 pixels whatever its delta, 120 or 15; a positive delta scrolls
        // up. setValue keeps the value within the bar's range.
        if (delta != 0)
            bar->setValue(bar->value() + (delta > 0 ? -kWheelStep : kWheelStep));
        // Consumed even without vertical movement, so the scroll area does not add its own wheel
        // step.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvel::preferences
