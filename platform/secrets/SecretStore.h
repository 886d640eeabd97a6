// Secrets at rest: a text kept so that only the current user can read it again. It is first
// sealed under a random per-user key file (mode 0600) beside the registry's default folder;
// where the desktop's keyring (the Secret Service) takes it, the secret moves there and the
// stored form only names its entry. Both forms are printable, so they fit a REG_SZ value.
#pragma once

#include "platform/Status.h"

#include <QString>

#include <functional>
#include <memory>

namespace quorvel::platform {

class SecretStore {
public:
    // Called with the keyring's form of a secret once the keyring holds it, or why not.
    using Kept = std::function<void(const Result<QString> &)>;

    virtual ~SecretStore() = default;
    // The sealed form of plain, made at once (the keyring is never asked here: see
    // keepInKeyring), or why it cannot be made.
    virtual Result<QString> protect(const QString &plain) const = 0;
    // The plain text of a protected form; a failure when it is damaged, sealed with another
    // key, or names a keyring entry that cannot be read.
    virtual Result<QString> unprotect(const QString &stored) const = 0;
    // Removes, in the background, the keyring entry that a protected form names (a sealed
    // text holds its secret itself, and plain text nothing); callers pass forms that nothing
    // stored names any more, so a keyring that refuses is only logged.
    virtual void release(const QString &stored) const = 0;
    // Whether the desktop's keyring takes secrets now: one may answer, and none refused or
    // left a secret unanswered in this process.
    virtual bool keepsInKeyring() const { return false; }
    // Hands plain to the keyring in the background under a new entry and returns at once;
    // kept follows the answer. A refusal or a time-out is logged once and ends keepsInKeyring
    // for the process.
    virtual void keepInKeyring(const QString &plain, Kept kept) const;
};

// Whether a stored text carries a protected form's marker (else it is plain text, as an
// earlier version or the earlier product wrote it).
bool isProtectedText(const QString &stored);
// Whether it is the sealed form.
bool isSealedText(const QString &stored);
// The keyring entry that a stored text names; empty for the other forms.
QString keyringEntry(const QString &stored);

// $XDG_CONFIG_HOME/quorvel/secret.key (~/.config when XDG_CONFIG_HOME is unset).
QString defaultSecretKeyFile();

// The sealed form only: authenticated encryption (XSalsa20-Poly1305) under the key in
// keyFile. protect creates the key file (and its folder, mode 0700) when missing; a key file
// that another user owns, that others may read or write, or that has the wrong size is
// refused.
std::unique_ptr<SecretStore> createSecretStore(const QString &keyFile);

// The store of the current user: the keyring where one answers (see keyringMayAnswer), with
// the sealed form under defaultSecretKeyFile(), as it is named now, in its place. It and
// createSecretStore live in SecretStoreUser.cpp, the one file that needs libsodium and the
// keyring; quorvelctl, which must start without them, links its own userSecretStore instead
// (cli/HelperSecretStore.cpp: it hands the command to quorvelctl-helper).
std::unique_ptr<SecretStore> userSecretStore();

} // namespace quorvel::platform
