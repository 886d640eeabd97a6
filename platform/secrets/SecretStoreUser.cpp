// The stores of secrets: sealed with libsodium under a key file, and the desktop's keyring
// (QtKeychain over D-Bus) with the sealed form in its place. Only the programs that open or
// seal secrets link this file (quorvelctl hands such work to its helper).
#include "platform/secrets/SecretStore.h"

#include "platform/secrets/Keyring.h"
#include "platform/secrets/SecretStoreForms.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::platform {

namespace {

// The keyring's service name for every entry of ours.
const QString kKeyringService = QStringLiteral("Quorvel");

// A key in memory, wiped when it goes.
struct Key {
    unsigned char bytes[crypto_secretbox_KEYBYTES];
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
};

QString sysError(const QString &what, const QString &file)
{
    return QStringLiteral("%1 '%2': %3").arg(what, file, QString::fromLocal8Bit(std::strerror(errno)));
}

bool readAll(int fd, unsigned char *out, size_t size)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, out + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    unsigned char extra;
    return ::read(fd, &extra, 1) == 0;  // exactly the key, nothing after it
}

QString refusal(const QString &file)
{
    return QStringLiteral("The secret key file '%1' is refused: it must be a file of this user "
                          "that nobody else can read or write (mode 0600)").arg(file);
}

// Reads the key; a file that is not this user's alone (or a link to one) is refused rather
// than trusted.
Status<> loadKey(const QString &file, Key &key)
{
    const QByteArray path = QFile::encodeName(file);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return Status<>::failure(errno == ELOOP ? refusal(file)
                                                : sysError(QStringLiteral("Cannot open the secret key file"), file));
    struct stat st {};
    Status<> status;
    if (::fstat(fd, &st) != 0)
        status = Status<>::failure(sysError(QStringLiteral("Cannot read the secret key file"), file));
    else if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077))
        status = Status<>::failure(refusal(file));
    else if (!readAll(fd, key.bytes, sizeof key.bytes))
        status = Status<>::failure(QStringLiteral("The secret key file '%1' is damaged (not a %2-byte key)")
                                       .arg(file).arg(sizeof key.bytes));
    ::close(fd);
    return status;
}

// Writes a fresh key under a temporary name and links it into place, so that two
// processes creating it at once agree on one key and nobody reads half a key.
Status<> createKey(const QString &file)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder))
        return Status<>::failure(QStringLiteral("Cannot create the folder '%1' for the secret key").arg(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QByteArray tmp = QFile::encodeName(file + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);  // mode 0600
    if (fd < 0)
        return Status<>::failure(sysError(QStringLiteral("Cannot create the secret key file"), file));
    Key key;
    randombytes_buf(key.bytes, sizeof key.bytes);
    bool ok = ::write(fd, key.bytes, sizeof key.bytes) == ssize_t(sizeof key.bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::link(tmp.constData(), QFile::encodeName(file).constData()) != 0 && errno != EEXIST)
        ok = false;
    const Status<> status =
        ok ? Status<>::success() : Status<>::failure(sysError(QStringLiteral("Cannot write the secret key file"), file));
    ::unlink(tmp.constData());
    return status;
}

class SodiumSecretStore : public SecretStore {
public:
    explicit SodiumSecretStore(QString keyFile) : m_keyFile(std::move(keyFile)) {}

    Result<QString> protect(const QString &plain) const override
    {
        if (Status<> st = ready(); !st)
            return st;
        if (!QFileInfo::exists(m_keyFile))
            if (Status<> st = createKey(m_keyFile); !st)
                return st;
        Key key;
        if (Status<> st = loadKey(m_keyFile, key); !st)
            return st;
        const QByteArray message = plain.toUtf8();
        QByteArray box(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
        auto *nonce = reinterpret_cast<unsigned char *>(box.data());
        randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char *>(message.constData()),
                              size_t(message.size()), nonce, key.bytes);
        return kSealedMarker + QString::fromLatin1(box.toBase64());
    }

    Result<QString> unprotect(const QString &stored) const override
    {
        if (Status<> st = ready(); !st)
            return st;
        const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kSealedMarker.size()).toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
        if (!isSealedText(stored) || !decoded || decoded.decoded.size() < overhead)
            return Status<>::failure(QStringLiteral("The protected text is damaged"));
        Key key;
        if (Status<> st = loadKey(m_keyFile, key); !st)
            return st;
        const auto *nonce = reinterpret_cast<const unsigned char *>(decoded.decoded.constData());
        QByteArray plain(decoded.decoded.size() - overhead, '\0');
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                       nonce + crypto_secretbox_NONCEBYTES,
                                       size_t(decoded.decoded.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                       key.bytes) != 0) {
            return Status<>::failure(QStringLiteral("The protected text cannot be opened with the key in '%1' "
                                                    "(damaged, or sealed with another key)").arg(m_keyFile));
        }
        QString text = QString::fromUtf8(plain);
        sodium_memzero(plain.data(), size_t(plain.size()));
        return text;
    }

    void release(const QString &) const override {}

private:
    static Status<> ready()
    {
        if (sodium_init() >= 0)
            return Status<>::success();
        return Status<>::failure(QStringLiteral("The cryptography library cannot be initialised"));
    }

    QString m_keyFile;
};

// The sealed form at once, moved into the keyring where one takes it. A keyring that does not
// answer, or refuses, is only logged: the sealed form is its documented stand-in.
class UserSecretStore final : public SecretStore {
public:
    explicit UserSecretStore(QString keyFile) : m_sealed(std::move(keyFile)), m_keyring(kKeyringService) {}

    Result<QString> protect(const QString &plain) const override { return m_sealed.protect(plain); }

    bool keepsInKeyring() const override { return keyringMayAnswer() && !s_keyringRefused; }

    void keepInKeyring(const QString &plain, Kept kept) const override
    {
        if (!keepsInKeyring()) {
            kept(Status<>::failure(QStringLiteral("the keyring takes no secrets in this session")));
            return;
        }
        const QString entry = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_keyring.writeLater(
            entry, plain,
            [entry, kept = std::move(kept)](const KeyringStatus &written) {
                if (written) {
                    kept(kKeyringMarker + entry);
                    return;
                }
                refused(written.message);
                kept(Status<>::failure(written.message));
            },
            [] { refused(QStringLiteral("the keyring did not answer within %1 ms").arg(kKeyringTimeout.count())); });
    }

    Result<QString> unprotect(const QString &stored) const override
    {
        const QString entry = keyringEntry(stored);
        if (entry.isEmpty())
            return m_sealed.unprotect(stored);
        if (!keyringMayAnswer())
            return Status<>::failure(QStringLiteral("The keyring entry '%1' cannot be read: no session bus is named "
                                                    "(DBUS_SESSION_BUS_ADDRESS)").arg(entry));
        const auto read = m_keyring.read(entry);
        if (read)
            return *read;
        return Status<>::failure(
            QStringLiteral("The keyring entry '%1' cannot be read: %2").arg(entry, read.status().message));
    }

    void release(const QString &stored) const override
    {
        const QString entry = keyringEntry(stored);
        if (entry.isEmpty())
            return;
        if (!keyringMayAnswer()) {
            qCWarning(lcSecrets, "The keyring entry '%s' is left: the keyring cannot be asked", qUtf8Printable(entry));
            return;
        }
        m_keyring.removeLater(entry, [entry](const KeyringStatus &removed) {
            if (!removed)
                qCWarning(lcSecrets, "The keyring entry '%s' cannot be removed: %s", qUtf8Printable(entry),
                          qUtf8Printable(removed.message));
        });
    }

private:
    // Asked once a session: a keyring that refuses, or whose prompt goes unanswered, would
    // hold every later secret in the same way. A secret it takes late still moves there.
    static void refused(const QString &why)
    {
        if (std::exchange(s_keyringRefused, true))
            return;
        qCWarning(lcSecrets, "The keyring took no secret (%s); secrets are sealed under the key file instead "
                             "until the program starts again",
                  qUtf8Printable(why));
    }

    SodiumSecretStore m_sealed;
    Keyring m_keyring;
    static inline bool s_keyringRefused = false;  // this process's keyring refused a secret or left it unanswered
};

} // namespace

std::unique_ptr<SecretStore> createSecretStore(const QString &keyFile)
{
    return std::make_unique<SodiumSecretStore>(keyFile);
}

std::unique_ptr<SecretStore> userSecretStore() { return std::make_unique<UserSecretStore>(defaultSecretKeyFile()); }

} // namespace quorvel::platform
