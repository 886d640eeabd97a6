// Secrets at rest: a text kept so that only the current user can read it again. Where the
// desktop's keyring (the Secret Service) answers, the secret goes there and the stored form
// only names its entry; else it is sealed under a random per-user key file (mode 0600) beside
// the registry's default folder. Both forms are printable, so they fit a REG_SZ value.
#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace quorvel::platform {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The protected form of plain, to stand where the stored text replacing stood: a keyring
    // entry that replacing names is reused. Nothing (and the reason in *error) when it cannot
    // be made.
    virtual std::optional<QString> protect(const QString &plain, const QString &replacing, QString *error) const = 0;
    // The plain text of a protected form; nothing when it is damaged, sealed with another key,
    // or names a keyring entry that cannot be read.
    virtual std::optional<QString> unprotect(const QString &stored, QString *error) const = 0;
    // Removes the keyring entry that a protected form names (a sealed text holds its secret
    // itself, and plain text nothing); false, with the reason, when the keyring refuses.
    virtual bool release(const QString &stored, QString *error) const = 0;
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
// the sealed form under defaultSecretKeyFile(), as it is named now, in its place.
std::unique_ptr<SecretStore> userSecretStore();

} // namespace quorvel::platform
