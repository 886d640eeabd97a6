// Secrets at rest: a text sealed so that only the current user can open it again.
// The key is a random per-user file (mode 0600) beside the registry's default folder;
// sealed texts are printable, so they fit a REG_SZ value.
#pragma once

#include "platform/Status.h"

#include <QString>
#include <memory>

namespace quorvel::platform {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The protected form of plain, or why it cannot be made.
    virtual Result<QString> protect(const QString &plain) const = 0;
    // The plain text of a protected form; a failure when it is damaged or sealed with another key.
    virtual Result<QString> unprotect(const QString &stored) const = 0;
};

// Whether a stored text carries the protected form's marker (else it is plain text,
// as an earlier version wrote it).
bool isProtectedText(const QString &stored);

// $XDG_CONFIG_HOME/quorvel/secret.key (~/.config when XDG_CONFIG_HOME is unset).
QString defaultSecretKeyFile();

// Authenticated encryption (XSalsa20-Poly1305) under the key in keyFile. protect creates
// the key file (and its folder, mode 0700) when missing; a key file that another user
// owns, that others may read or write, or that has the wrong size is refused.
std::unique_ptr<SecretStore> createSecretStore(const QString &keyFile);

// The store of the current user, at defaultSecretKeyFile() as it is named now.
std::unique_ptr<SecretStore> userSecretStore();

} // namespace quorvel::platform
