// quorvelctl's secret store: opening or sealing a secret takes libsodium and the desktop's
// keyring, which quorvelctl does not load, so every use hands the command to
// quorvelctl-helper. Only quorvelctl links this file; it takes the place of the platform's
// userSecretStore (platform/secrets/SecretStoreUser.cpp), which the helper and the program link.
#include "cli/Commands.h"

#include "platform/secrets/SecretStore.h"

namespace quorvel::cli {

namespace {

// Thrown before the command has printed anything, and before its writes commit: the
// secret's callers seal before they show, and a transaction that unwinds rolls back.
class HandOverSecretStore final : public platform::SecretStore {
public:
    platform::Result<QString> protect(const QString &) const override { throw HandToHelper{}; }
    platform::Result<QString> unprotect(const QString &) const override { throw HandToHelper{}; }
    void release(const QString &) const override { throw HandToHelper{}; }
};

} // namespace

} // namespace quorvel::cli

namespace quorvel::platform {

std::unique_ptr<SecretStore> userSecretStore() { return std::make_unique<cli::HandOverSecretStore>(); }

} // namespace quorvel::platform
