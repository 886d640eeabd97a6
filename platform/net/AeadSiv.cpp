/*
 * Seals and opens byte arrays with AES-SIV through GnuTLS. Both directions take a fresh cipher
 * from the same helper, which checks the key and nonce first, and no state is kept between calls.
 * Opening needs the key, nonce and associated data that were used for sealing. Sealing explains a
 * failure in words, while opening answers each failure alike with nothing.
 */
#include "platform/net/AeadSiv.h"

#include <gnutls/crypto.h>

#include <memory>

namespace quorvel::platform {

namespace {

struct CipherDeleter {
    void operator()(gnutls_aead_cipher_hd_t h) const { gnutls_aead_cipher_deinit(h); }
};
using Cipher = std::unique_ptr<std::remove_pointer_t<gnutls_aead_cipher_hd_t>, CipherDeleter>;

// GnuTLS hands an empty nonce to nettle, which asserts on it: refused here, before.
Cipher cipherFor(const QByteArray &key, const QByteArray &nonce)
{
    if (key.size() != kAesSivKeySize || nonce.isEmpty())
        return nullptr;
    // The datum has no const pointer, hence the cast. The 128 in the cipher's name is the AES key
    // size: SIV splits the 32 bytes into two 16-byte keys, one for the tag and one for the
    // encryption.
    gnutls_datum_t k{reinterpret_cast<unsigned char *>(const_cast<char *>(key.constData())), unsigned(key.size())};
    gnutls_aead_cipher_hd_t h = nullptr;
    if (gnutls_aead_cipher_init(&h, GNUTLS_CIPHER_AES_128_SIV, &k) < 0)
        return nullptr;
    return Cipher(h);
}

} // namespace

Result<QByteArray> aesSivSeal(const QByteArray &key, const QByteArray &nonce, const QByteArray &associated,
                              const QByteArray &plaintext)
{
    const Cipher cipher = cipherFor(key, nonce);
    if (!cipher)
        return Status<>::failure(QStringLiteral("AES-SIV: a 32-byte key and a nonce are needed"));
    QByteArray sealed(plaintext.size() + kAesSivTagSize, '\0');
    // Capacity on the way in, bytes written on the way out: 100 bytes of plaintext need 116.
    size_t size = size_t(sealed.size());
    const int rc = gnutls_aead_cipher_encrypt(cipher.get(), nonce.constData(), size_t(nonce.size()),
                                              associated.constData(), size_t(associated.size()), kAesSivTagSize,
                                              plaintext.constData(), size_t(plaintext.size()), sealed.data(), &size);
    if (rc < 0)
        return Status<>::failure(QStringLiteral("AES-SIV: %1").arg(QString::fromUtf8(gnutls_strerror(rc))));
    sealed.resize(qsizetype(size));
    return sealed;
}

std::optional<QByteArray> aesSivOpen(const QByteArray &key, const QByteArray &nonce, const QByteArray &associated,
                                     const QByteArray &sealed)
{
    const Cipher cipher = cipherFor(key, nonce);
    // Exactly 16 bytes pass this check: a tag alone is the sealed form of an empty plaintext.
    if (!cipher || sealed.size() < kAesSivTagSize)
        return std::nullopt;
    QByteArray plain(sealed.size(), '\0');
    size_t size = size_t(plain.size());
    if (gnutls_aead_cipher_decrypt(cipher.get(), nonce.constData(), size_t(nonce.size()), associated.constData(),
                                   size_t(associated.size()), kAesSivTagSize, sealed.constData(),
                                   size_t(sealed.size()), plain.data(), &size)
        < 0)
        return std::nullopt;
    plain.resize(qsizetype(size));
    return plain;
}

} // namespace quorvel::platform
