// The preferences window: a side menu of seven pages, the header with the chosen page's
// caption, and the bottom row that decides when the pages' edits reach the program
// (at once with "Auto Apply", else on Ok or Apply).
#pragma once

#include "preferences/PreferencesPage.h"

#include <QList>
#include <QWidget>

#include <array>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace quorvel::deskclock {
class TDeskClockDrawer;
}

namespace quorvel::preferences {

class ApplyNotifications;
class UserDialogs;

class TForm_Preferences : public QWidget {
    Q_OBJECT
public:
    // notifications and dialogs are not owned and must outlive the window; dialogs may be
    // null (the desktop's own dialogs are used then).
    TForm_Preferences(const PreferencesContext &context, ApplyNotifications *notifications,
                      UserDialogs *dialogs = nullptr, QWidget *parent = nullptr);
    ~TForm_Preferences() override;

    // The page of a slot; null while that page is not available.
    PreferencesPage *page(PageId id) const { return m_pages[int(id)]; }
    PageId currentPage() const { return m_currentPage; }
    void selectPage(PageId id);
    options::TPreferencesWindowOptions &windowOptions() const { return *m_windowOptions; }

    // The hook library reported new tray clock defaults: the layout page shows them.
    void RefreshLayoutDefaults();

    void applyAll();
    void revertAll();
    bool hasPendingChanges() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSideMenu();
    void buildPages();
    void connectDeskClockPreview();
    QWidget *buildButtonRow();
    void localize();
    void place();
    // Shrinks the window to the work area where it is larger (its pages then scroll) and
    // moves it inside.
    void fitTo(const QRect &workArea);
    QScrollArea *scrolling(QWidget *page);
    void applySideMenuImages();
    void updateButtonRow();
    void onPageChanged();
    void onAutoApplyToggled(bool on);
    void reportApplied(PageId id, const ApplyOutcome &outcome);
    void rememberPlacement();
    template <class F> void forEachEditPage(F &&f) const;

    PreferencesContext m_context;
    ApplyNotifications *m_notifications;
    std::unique_ptr<UserDialogs> m_ownDialogs;
    std::unique_ptr<options::TPreferencesWindowOptions> m_windowOptions;
    std::unique_ptr<deskclock::TDeskClockDrawer> m_deskClockDrawer;
    std::array<PreferencesPage *, kPageCount> m_pages{};
    std::array<QToolButton *, kPageCount> m_sideButtons{};
    PageId m_currentPage = PageId::TrayClock;
    QScrollArea *m_sideMenu = nullptr;
    QToolButton *m_menuButton = nullptr;
    QLabel *m_header = nullptr;
    QStackedWidget *m_stack = nullptr;
    QList<QScrollArea *> m_pageAreas;
    QCheckBox *m_autoApply = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_apply = nullptr;
    bool m_pagesBound = false;
};

// Creates the page of a slot with the window's context, or null when that page is not part
// of this build yet. One place per page, so that each page's author adds one line.
PreferencesPage *CreatePreferencesPage(PageId id, const PreferencesContext &context, QWidget *parent);

} // namespace quorvel::preferences
