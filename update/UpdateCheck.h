// The web update check without windows: fetch the update information file from the update
// server (through the HTTP proxy when the settings name one), compare its build with ours,
// and say what the user is to be told. The program shows it in message boxes, quorvelctl
// prints it.
#pragma once

#include "options/ProgramOptions.h"
#include "platform/net/HttpFetch.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

namespace quorvel::update {

// The program's own build, compared with the first line of the update information.
inline constexpr int BuildNumber = 2110;

enum UpdateText : int {
    kTextNewVersion = 401,   // "Quorvel %s is now available for download from ..."
    kTextUpgradeAsk = 402,   // "...Would you like to upgrade to the latest version?"
    kTextLatest = 403,       // "You already have the latest version."
    kTextNoInformation = 404, // "Couldn't get version information from server."
    kTextNoUpdateCheck = 405, // "This build of Quorvel has no update check."
};

// Whether this build has the update check (the build's QUORVEL_UPDATE_CHECK switch). Without
// it the stored CheckForUpdatesAtStartup is kept as it is, unused, so that a store moves
// between builds unharmed.
bool updateCheckBuiltIn();

// The update server's base address: $QUORVEL_UPDATE_SERVER when set, else the build's
// QUORVEL_UPDATE_SERVER setting; without a trailing "/".
QString updateServer();
QString updateInfoUrl(const QString &server);   // server + "/updateinfo2.txt"
QString downloadPageUrl(const QString &server); // server + "/download/"

// What the reply holds: fewer than two lines is nothing to go by.
struct UpdateInfo {
    bool complete = false; // two lines or more
    int build = 0;         // line 1; text that is not a number counts as 0
    QString version;       // line 2
    QStringList notes;     // line 3 onwards
};
UpdateInfo parseUpdateInfo(const QByteArray &reply);

struct UpdateMessage {
    enum Kind {
        None,          // nothing to tell
        NewerVersion,  // text asks whether to open downloadPage
        LatestVersion, // text 403
        Failed,        // text 404; reason says why, in English
    };
    Kind kind = None;
    QString text;
    QString downloadPage;
    QString reason;
};

// What to tell about a reply (or the failure to get one). The silent check tells only of
// a newer build.
UpdateMessage updateMessage(const platform::Result<QByteArray> &reply, bool interactive, const QString &server);

// A bounded request for url with the settings' proxy (only when UseHTTPProxy is set).
platform::HttpRequest webRequest(const options::TWebUpdateOptions &options, const QString &url);
// The update check's request for the settings.
platform::HttpRequest updateRequest(const options::TWebUpdateOptions &options, const QString &server);

// The whole check, blocking for at most the request's time-outs.
UpdateMessage CheckForUpdates(const options::TWebUpdateOptions &options, bool interactive,
                              const std::atomic_bool *cancel = nullptr);

// The check on a thread of its own, so that a slow server holds up nothing; one at a time.
// finished() comes on the thread that made the object.
class TUpdateCheck : public QObject {
    Q_OBJECT
public:
    explicit TUpdateCheck(QObject *parent = nullptr);
    // Cancels a check under way and waits for it (about a second).
    ~TUpdateCheck() override;

    // Starts a check with a copy of the settings; false (and nothing started) while one runs.
    // An interactive request that finds a silent check running makes that check tell its
    // outcome as the interactive one would, so the user who asked still gets an answer.
    bool Start(const options::TWebUpdateOptions &options, bool interactive);
    bool Busy() const { return m_worker != nullptr; }

signals:
    void finished(const quorvel::update::UpdateMessage &message);

private:
    void deliver(const UpdateMessage &message);

    std::unique_ptr<std::jthread> m_worker;
    std::atomic_bool m_cancel{false};
    bool m_interactive = false; // of the check under way; read and written on this object's thread
};

} // namespace quorvel::update

Q_DECLARE_METATYPE(quorvel::update::UpdateMessage)
