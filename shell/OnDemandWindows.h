// The windows that the main window opens on demand, and what it tells them. Other
// libraries build them, some above this one (the preferences): the program fills this in,
// so the shell links none of them. What is not filled in opens nothing and says so under
// "quorvel.shell".
#pragma once

namespace quorvel::shell {

class TQuorvelMainDlg;

class OnDemandWindows {
public:
    virtual ~OnDemandWindows();

    // The main window that uses these windows, from its construction (the settings root is
    // initialised by then) until its destruction, when it passes null.
    virtual void attach(TQuorvelMainDlg *mainWindow);

    // Creates and shows the window unless it exists; an existing one is left as it is.
    virtual void showPreferences();
    virtual void showCalendar();
    virtual void showDeskClock();
    virtual void showManualAdjust();
    // The update check: silent at start-up (only news is shown), interactive otherwise.
    virtual void checkForUpdates(bool silent);
    // Work without a window still under way (an update check): a loader-mode process
    // waits for it, and CloseIfIdle is called again once it is done.
    virtual bool busy() const;

    // The tray clock defaults were read again: the preferences' layout page takes them.
    virtual void trayClockDefaultsChanged();
    // The calendar or desktop clock schema was saved: its window shows it.
    virtual void calendarApplied();
    virtual void deskClockApplied();

    // Closing: frees the calendar, the desktop clock, the preferences and the manual
    // adjust dialog, each if it exists, in that order.
    virtual void freeAll();
};

} // namespace quorvel::shell
