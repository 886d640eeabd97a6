// The forms of a stored secret, which readers tell apart without opening them; the stores
// themselves (libsodium, the keyring) are in SecretStoreUser.cpp.
#include "platform/secrets/SecretStore.h"

#include "platform/secrets/SecretStoreForms.h"
#include "platform/system/UserFolders.h"

namespace quorvel::platform {

Q_LOGGING_CATEGORY(lcSecrets, "quorvel.secrets")

bool isProtectedText(const QString &stored) { return isSealedText(stored) || !keyringEntry(stored).isEmpty(); }

bool isSealedText(const QString &stored) { return stored.startsWith(kSealedMarker); }

QString keyringEntry(const QString &stored)
{
    return stored.startsWith(kKeyringMarker) ? stored.mid(kKeyringMarker.size()) : QString();
}

void SecretStore::keepInKeyring(const QString &, Kept kept) const
{
    kept(Status<>::failure(QStringLiteral("this store keeps no secrets in a keyring")));
}

QString defaultSecretKeyFile()
{
    return userConfigFolder() + QStringLiteral("/quorvel/secret.key");
}

} // namespace quorvel::platform
