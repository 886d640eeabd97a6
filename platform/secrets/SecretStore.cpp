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

void releaseUnnamed(const SecretStore &secrets, const QString &stored)
{
    if (const Status<> released = secrets.release(stored); !released)
        qCWarning(lcSecrets, "%s", qUtf8Printable(released.message));
}

QString defaultSecretKeyFile()
{
    return userConfigFolder() + QStringLiteral("/quorvel/secret.key");
}

} // namespace quorvel::platform
