// Properties that hold secrets. A class names them in its class info "SecretProperties"
// (comma-separated), so that anything that prints or exports settings can mask them, and so
// that their stored values are brought into a protected form wherever they come from.
#pragma once

#include "options/ZintOptions.h"

#include <QList>
#include <QMetaObject>
#include <QMetaProperty>

namespace quorvel::options {

// Whether the property is declared secret by its class or a base class.
bool IsSecretProperty(const QMetaObject *cls, const QMetaProperty &property);

// Where a secret value of an object lies below the object's key: the subkey of the nested
// object that holds it (empty for the object's own, "ProxyOptions\" for a nested one) and
// the value's name.
struct SecretValue {
    QString subkey;
    QString name;
    bool operator==(const SecretValue &) const = default;
};

// The secret values of an object of the class, its nested option objects' included, in
// property order. A list's items are not walked: they come and go with the stored data.
QList<SecretValue> SecretValues(const QMetaObject *cls);

// Brings every secret value stored for an object of class cls at key into a protected form
// (platform/secrets/SecretStore.h): plain text is sealed, and a sealed text moves into the
// desktop's keyring in the background (MoveSecretToKeyring) when one takes secrets; anything
// else stays. Every way into the store goes through here: Load, the move of the earlier
// product's settings, a .reg import and an export. Writes in one transaction (nested in a
// caller's) and only when a value changes; fails, changing nothing, when a plain text cannot
// be sealed.
[[nodiscard]] SaveResult SealStoredSecrets(const QMetaObject *cls, HKEY rootKey, const QString &key);

// Moves a secret that is stored sealed at key (value name) into the desktop's keyring, when
// one takes secrets, and returns at once. Once the keyring holds it, the stored value becomes
// the keyring's form if it still is sealed (a later save wins; the new entry is then removed
// again). A keyring that refuses or never answers leaves the sealed form, which still opens.
void MoveSecretToKeyring(HKEY rootKey, const QString &key, const QString &name, const QString &sealed,
                         const QString &plain);
// The keyring form that took the place of a sealed form in this process; empty when none.
QString MovedForm(const QString &sealed);
// Removes the keyring entry of a protected form that the value at key replaced, in the
// background and only if the value does not name it by then (the caller's transaction may
// still roll back); a keyring that refuses is logged.
void ReleaseReplacedSecret(HKEY rootKey, const QString &key, const QString &name, const QString &replaced);

} // namespace quorvel::options
