// The desktop's keyring (the Secret Service, through QtKeychain). A read waits for its answer
// (a load needs the secret); writes and removals run in the background, since the keyring may
// first show a prompt (to choose a keyring's password, or unlock it) that nothing should wait
// on with input held back.
#pragma once

#include "platform/Status.h"

#include <QString>

#include <chrono>
#include <functional>

namespace quorvel::platform {

// How long a keyring may take to answer a read, or a write before it counts as unanswered.
inline constexpr std::chrono::milliseconds kKeyringTimeout{3000};

// Whether a keyring may be asked at all: a session bus is named by DBUS_SESSION_BUS_ADDRESS
// (none is ever started on demand) and the process has the application object that event
// loops need.
bool keyringMayAnswer();

enum class KeyringError { None, NotFound, NoAnswer, Failed };
using KeyringStatus = Status<KeyringError>;

// The entries of one service in the user's default collection.
class Keyring {
public:
    using Done = std::function<void(const KeyringStatus &)>;

    explicit Keyring(QString service, std::chrono::milliseconds timeout = kKeyringTimeout);

    // Waits for the answer, holding back user input, for at most the time-out.
    Result<QString, KeyringStatus> read(const QString &entry) const;
    // Both return at once; done runs in the application's thread once the keyring answers,
    // however late. unanswered, when given, runs first if the time-out passes before that.
    void writeLater(const QString &entry, const QString &secret, Done done, std::function<void()> unanswered = {}) const;
    // Removing an entry that is not there is no error.
    void removeLater(const QString &entry, Done done) const;

private:
    QString m_service;
    std::chrono::milliseconds m_timeout;
};

// How many background calls of this process the keyring has not answered yet.
int pendingKeyringCalls();
// Runs the event loop until every background call has been answered, for at most timeout;
// whether none is left. For processes that end after their work (no user input to serve).
bool settleKeyringCalls(std::chrono::milliseconds timeout);

} // namespace quorvel::platform
