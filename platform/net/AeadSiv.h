// AEAD_AES_SIV_CMAC_256 (RFC 5297) through GnuTLS: a 256-bit key, the associated data and a
// nonce; the sealed form is the 16-byte synthetic IV followed by the ciphertext.
#pragma once

#include "platform/Status.h"

#include <QByteArray>

#include <optional>

namespace quorvel::platform {

inline constexpr int kAesSivKeySize = 32;
inline constexpr int kAesSivTagSize = 16;

Result<QByteArray> aesSivSeal(const QByteArray &key, const QByteArray &nonce, const QByteArray &associated,
                              const QByteArray &plaintext);
// The plaintext, or nothing when the tag does not verify (or the key is not 32 bytes, or the
// nonce is empty).
std::optional<QByteArray> aesSivOpen(const QByteArray &key, const QByteArray &nonce, const QByteArray &associated,
                                     const QByteArray &sealed);

} // namespace quorvel::platform
