// The desktop's keyring (the Secret Service, through QtKeychain) as plain calls: each job runs
// in a local event loop that gives up after a short time, so that callers stay synchronous.
#pragma once

#include "platform/Status.h"

#include <QString>

#include <chrono>

namespace quorvel::platform {

// How long a keyring may take to answer before it counts as absent.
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
    explicit Keyring(QString service, std::chrono::milliseconds timeout = kKeyringTimeout);

    Result<QString, KeyringStatus> read(const QString &entry) const;
    // A write that answers only after the time-out is undone then, so that no entry is left
    // that its caller did not learn of.
    KeyringStatus write(const QString &entry, const QString &secret) const;
    // Removing an entry that is not there is no error.
    KeyringStatus remove(const QString &entry) const;

private:
    QString m_service;
    std::chrono::milliseconds m_timeout;
};

} // namespace quorvel::platform
