// The update check as the program runs it: the fetch on a worker, then the message boxes of
// what it found, and the download page opened in the user's browser on Yes.
#pragma once

#include "update/UpdateCheck.h"

#include <QObject>

namespace quorvel::dialogs {

class TWebUpdate : public QObject {
    Q_OBJECT
public:
    explicit TWebUpdate(QObject *parent = nullptr);

    // Starts a check, silent or interactive, with a copy of the settings; nothing waits for
    // the server. False (and nothing started) while a check or its message is under way.
    bool CheckForUpdates(const options::TWebUpdateOptions &options, bool interactive);
    bool Busy() const { return m_check.Busy() || m_presenting; }

signals:
    // The check's outcome has been shown (or was nothing to show); opened tells whether the
    // download page was handed to the browser.
    void done(const quorvel::update::UpdateMessage &message, bool opened);

private:
    void present(const update::UpdateMessage &found);

    update::TUpdateCheck m_check;
    bool m_presenting = false;
};

} // namespace quorvel::dialogs
