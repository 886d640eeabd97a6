// What the two files of the secret stores share: the markers of the protected forms and the
// logging category (SecretStore.cpp tells the forms apart, SecretStoreUser.cpp makes them).
#pragma once

#include <QLoggingCategory>
#include <QString>

namespace quorvel::platform {

inline const QString kSealedMarker = QStringLiteral("protected1:");
inline const QString kKeyringMarker = QStringLiteral("keyring1:");

Q_DECLARE_LOGGING_CATEGORY(lcSecrets)

} // namespace quorvel::platform
