// The contract between the preferences window and its seven pages: which page is which, what
// the window hands them, and how a page loads, applies, reverts and reports its edits.
#pragma once

#include "options/ZintOptions.h"

#include <QWidget>

class QMenu;

namespace quorvel::options {
class TTrayClockLayoutSchema;
class TTrayClockDefaultOptions;
class TTrayClockPositionOptions;
class TTextElementSchema;
class TCalendarSchema;
class TSyncEngineOptions;
class TProgramOptions;
class TPreferencesWindowOptions;
} // namespace quorvel::options

namespace quorvel::preferences {

class UserDialogs;

// The pages in side-menu order; the ordinal is the page's tab index (LastTabNum - 1).
enum class PageId : int { TrayClock, Tooltip, CopyToClipboard, Calendar, DeskClock, Sync, Program };
inline constexpr int kPageCount = 7;

// The process-wide objects the pages edit (owned by the settings root or, in tests, by the
// test) and the window's own services. Pages never own any of them.
struct PreferencesContext {
    options::TTrayClockLayoutSchema *trayClockLayout = nullptr;
    options::TTrayClockDefaultOptions *trayClockDefaults = nullptr;   // read only
    options::TTrayClockPositionOptions *trayClockPosition = nullptr;  // read only
    options::TTextElementSchema *tooltip = nullptr;
    options::TTextElementSchema *copyToClipboard = nullptr;
    options::TCalendarSchema *calendar = nullptr;
    options::TTextElementSchema *deskClock = nullptr;
    options::TSyncEngineOptions *sync = nullptr;
    options::TProgramOptions *program = nullptr;
    // Set by the window before it creates the pages: its own options ("PreferencesWindow")
    // and the message boxes, name prompts and colour, font and file choosers.
    options::TPreferencesWindowOptions *windowOptions = nullptr;
    UserDialogs *dialogs = nullptr;
    // The main window's tray popup menu, shown by "Menu ..."; null hides that button.
    QMenu *mainMenu = nullptr;
    // Where the skins ("Images/clock2.cfg") are; empty: the program's data folder.
    QString dataFolder;
};

// The process-wide objects of the settings root (settings::InitializeSettings must have run).
PreferencesContext ProcessWideContext();

// What an apply did: applied is false when there was nothing pending; otherwise the edits
// were copied into the live object and saved, and saved says whether the save held.
struct ApplyOutcome {
    bool applied = false;
    options::SaveResult saved;
    bool ok() const { return !applied || saved.ok(); }
};

// A page: created with the context, it makes its own private working copy of what it edits
// in load(); edits change only that copy until apply().
class PreferencesPage : public QWidget {
    Q_OBJECT
public:
    PreferencesPage(PageId id, const PreferencesContext &context, QWidget *parent = nullptr);
    ~PreferencesPage() override;

    PageId pageId() const { return m_id; }
    const PreferencesContext &context() const { return m_context; }

    // Fills the working copy from the live object and shows it; nothing is pending after.
    virtual void load() = 0;
    // Copies pending edits into the live object and saves it (the option object's Save); with none
    // pending, does nothing. A failed save leaves the edits pending, so Apply may retry.
    virtual ApplyOutcome apply() = 0;
    // Drops pending edits: the working copy is made from the live object again.
    virtual void revert() = 0;
    virtual bool hasPendingChanges() const = 0;
    // A page that saves each edit itself (the program options page): the window leaves it
    // out of apply all, revert all and the Apply button, and hears of its saves by appliedAtOnce.
    virtual bool appliesAtOnce() const { return false; }
    // The window turns live previews on while it is shown, off before it goes.
    virtual void setPreviewEnabled(bool enabled) { Q_UNUSED(enabled); }

Q_SIGNALS:
    // An edit made the working copy differ from the live object.
    void changed();
    // A page that applies at once saved its object.
    void appliedAtOnce(const quorvel::preferences::ApplyOutcome &outcome);
    // The window's own options were edited (side-menu images, remembering the placement).
    void windowOptionsChanged();

private:
    PageId m_id;
    PreferencesContext m_context;
};

} // namespace quorvel::preferences
