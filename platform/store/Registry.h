// The registry: the Windows hive/key/value model over one SQLite file per user.
//
// Key and value names are case-insensitive and case-preserving; keys and values
// enumerate in creation order. A key is addressed by hive plus a path of names
// separated by backslashes ("\SOFTWARE\Foo\" and "SOFTWARE\Foo" are the same key).
// Every call reports failure through RegStatus; nothing here throws.
#pragma once

#include "platform/Status.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quorvel::platform {

// Hive handles, with the values of the Windows API.
using HKEY = quint32;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Value types. Types other than these four are kept as opaque bytes.
inline constexpr quint32 REG_NONE = 0;
inline constexpr quint32 REG_SZ = 1;
inline constexpr quint32 REG_EXPAND_SZ = 2;
inline constexpr quint32 REG_BINARY = 3;
inline constexpr quint32 REG_DWORD = 4;

// Access masks.
inline constexpr quint32 KEY_QUERY_VALUE = 0x0001;
inline constexpr quint32 KEY_SET_VALUE = 0x0002;
inline constexpr quint32 KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr quint32 KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr quint32 KEY_NOTIFY = 0x0010;
inline constexpr quint32 REG_DELETE = 0x00010000;  // the standard DELETE right
inline constexpr quint32 KEY_READ = 0x00020019;
inline constexpr quint32 KEY_WRITE = 0x00020006;
inline constexpr quint32 KEY_ALL_ACCESS = 0x000F003F;

// "HKEY_CURRENT_USER" / "HKEY_LOCAL_MACHINE" (and "HKCU" / "HKLM"), case-insensitive.
std::optional<HKEY> hiveFromName(QStringView name);
QString hiveName(HKEY hive);

// UTF-8 to text, keeping a leading U+FEFF (QString::fromUtf8 drops it).
QString fromUtf8(QByteArrayView bytes);

// The components of a key path, empty components dropped.
QStringList splitKeyPath(const QString &path);

// What Windows refuses, refused here too when a key or value is made: a key path of more
// components below its hive, a longer key name, a longer value name.
inline constexpr int kMaxKeyDepth = 512;
inline constexpr int kMaxKeyNameLength = 255;
inline constexpr int kMaxValueNameLength = 16383;

enum class RegError {
    None,
    NotFound,       // key or value absent
    AccessDenied,   // the handle lacks the right for this operation
    InvalidArgument,
    Busy,           // another process held the file beyond the busy time-out
    ReadOnly,
    Full,
    Corrupt,        // not a registry file, or a damaged one
    Io,
};

// The message names the file for store failures.
using RegStatus = Status<RegError>;

struct RegValue {
    QString name;
    quint32 type = REG_NONE;
    // REG_SZ and REG_EXPAND_SZ: UTF-8 text without terminator; REG_DWORD: 4 bytes
    // little-endian; every other type: the bytes as stored.
    QByteArray data;

    static RegValue string(const QString &name, const QString &text, quint32 type = REG_SZ);
    static RegValue dword(const QString &name, quint32 value);
    static RegValue binary(const QString &name, const QByteArray &bytes, quint32 type = REG_BINARY);

    bool isString() const { return type == REG_SZ || type == REG_EXPAND_SZ; }
    QString text() const;  // the UTF-8 data as text, a leading U+FEFF kept
    // The DWORD's value; nothing unless the type is REG_DWORD with 4 bytes.
    std::optional<quint32> dwordValue() const;
    bool operator==(const RegValue &) const = default;
};

class Registry;

// An open key: a short-lived handle with the rights it was opened with. It stays
// valid while its Registry lives and the key is not deleted.
class RegKey {
public:
    HKEY hive() const { return m_hive; }
    // The path below the hive as stored (original case), components joined by "\".
    const QString &path() const { return m_path; }
    quint32 access() const { return m_access; }

    std::optional<RegValue> value(const QString &name, RegStatus *status = nullptr) const;
    // All values in creation order.
    std::vector<RegValue> values(RegStatus *status = nullptr) const;
    RegStatus setValue(const RegValue &value) const;
    RegStatus deleteValue(const QString &name) const;
    // Names of the direct subkeys in creation order.
    QStringList subkeyNames(RegStatus *status = nullptr) const;

private:
    friend class Registry;
    RegKey(Registry *store, qint64 id, HKEY hive, QString path, quint32 access)
        : m_store(store), m_id(id), m_hive(hive), m_path(std::move(path)), m_access(access) {}
    RegStatus require(quint32 right) const;

    Registry *m_store;
    qint64 m_id;
    HKEY m_hive;
    QString m_path;
    quint32 m_access;
};

// One registry file, named by a file path (never read as a URI). Opening never creates
// anything inside a file that holds other data, and never replaces a damaged one: status()
// then names the file and the fault, and every operation fails with it. Opening checks the
// header only; damage met later by any operation is reported the same way from then on.
// A store in a folder this user cannot write is read from the file alone, read-only, when no
// -wal file beside it may hold newer commits; writes then fail naming the file.
class Registry {
public:
    // A relative file name is taken against the current folder. A missing file is made
    // with mode 0600, missing folders above it with mode 0700.
    explicit Registry(const QString &file, int busyTimeoutMs = 5000);
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    // $QUORVEL_REGISTRY when set, else $XDG_CONFIG_HOME/quorvel/registry.sqlite3
    // (~/.config when XDG_CONFIG_HOME is unset); always an absolute path.
    static QString defaultFile();
    // This thread's connection to defaultFile(); reopened when that name changes.
    static Registry &current();
    // The same connection when defaultFile() exists, else null without making the file: for
    // readers that must leave a fresh account as it is.
    static Registry *currentIfExists();

    const QString &file() const { return m_file; }
    const RegStatus &status() const { return m_status; }
    void setBusyTimeout(int ms);

    // Opens an existing key; NotFound when it (or its hive) does not exist.
    std::optional<RegKey> openKey(HKEY hive, const QString &path, quint32 access, RegStatus *status = nullptr);
    // Opens the key, creating it and every missing parent; InvalidArgument beyond the
    // limits above.
    std::optional<RegKey> createKey(HKEY hive, const QString &path, quint32 access, RegStatus *status = nullptr);
    // Deletes the key with every subkey and value, at any depth; NotFound when absent. A
    // hive's root cannot be deleted.
    RegStatus deleteTree(HKEY hive, const QString &path);
    bool keyExists(HKEY hive, const QString &path);

    // Calls visit for the key and every key below it, each before its subkeys and
    // subkeys in creation order, with handles of the given access; stops at the first
    // failure, visit's included. Iterative, so any depth that a file holds is walked. A
    // visitor that writes should run inside a Write transaction.
    using KeyVisitor = std::function<RegStatus(const RegKey &)>;
    RegStatus visitTree(HKEY hive, const QString &path, quint32 access, const KeyVisitor &visit);

    // One key of a tree as a bulk reader takes it: the stored UTF-8 bytes, valid only
    // during the call that hands them out.
    struct StoredValue {
        QByteArrayView name;
        quint32 type;
        QByteArrayView data;
    };
    struct StoredKey {
        QByteArrayView path;  // below the hive, stored case, components joined by "\"
        std::span<const StoredValue> values;  // in creation order
    };
    using StoredKeyVisitor = std::function<RegStatus(const StoredKey &)>;
    // The tree in visitTree's order, every key with its values, read in two queries rather
    // than two per key; stops at the first failure, visit's included.
    RegStatus readTree(HKEY hive, const QString &path, const StoredKeyVisitor &visit);

    // RAII transaction. Transactions nest: only the outermost one talks to SQLite, and
    // a nested one that ends without commit() makes the whole outer one roll back.
    // Reads inside one see a single committed state of the file.
    class Transaction {
    public:
        enum Mode { Read, Write };
        Transaction(Registry &store, Mode mode);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        const RegStatus &status() const { return m_status; }  // failure to begin
        // Commits (outermost) or hands over to the outer one; a failed commit is rolled back.
        RegStatus commit();

    private:
        Registry &m_store;
        Mode m_mode;
        RegStatus m_status;
        bool m_active = false;
    };

private:
    friend class RegKey;
    struct Stmt;
    class Cache;
    class TreeValues;
    struct WalkStep {
        QString folded;
        QString stored;
        qint64 id;
    };

    enum class Opened { No, ReadWrite, ReadOnly };
    struct Header {
        int tables = 0;
        int applicationId = 0;
    };

    RegStatus open();
    RegStatus createFile();
    RegStatus connect(const QByteArray &name, int flags);
    int readHeader(Header &header);
    RegStatus headerFailure(int rc);
    RegStatus openReadOnly(int rc, Header &header);
    RegStatus ensureSchema(const Header &header);
    RegStatus fail(int rc, const QString &what);
    RegStatus damaged(const QString &detail);
    RegStatus exec(const char *sql);
    sqlite3_stmt *prepare(const char *sql, RegStatus &status);
    std::optional<qint64> hiveId(HKEY hive, RegStatus &status);
    std::optional<qint64> childId(qint64 parent, const QString &folded, QString &stored, RegStatus &status);
    std::optional<qint64> addChild(qint64 parent, const QString &name, const QString &folded, RegStatus &status);
    // The direct subkeys as (id, stored name), in creation order.
    std::vector<QPair<qint64, QString>> children(qint64 parent, RegStatus &status);
    RegStatus deleteSubtree(qint64 top);
    void forgetKeys();
    std::optional<RegKey> walk(HKEY hive, const QString &path, quint32 access, bool create, RegStatus *status);

    QString m_file;
    int m_busyMs;
    sqlite3 *m_db = nullptr;
    RegStatus m_status;
    Opened m_opened = Opened::No;
    std::unique_ptr<Cache> m_cache;
    // (parent id, folded name) -> (id, stored name), trusted only inside a transaction,
    // where no other process can change the tree under us.
    QHash<QPair<qint64, QString>, QPair<qint64, QString>> m_keys;
    // Keys made in the current transaction: all their subkeys are in m_keys.
    QSet<qint64> m_fresh;
    // The path last walked inside a transaction, from its hive's root down: a .reg file lists
    // a key's subkeys right after it, so the next walk mostly starts from here.
    HKEY m_lastHive = 0;
    qint64 m_lastRoot = 0;  // the hive's root key, 0 when not known
    std::vector<WalkStep> m_lastWalk;
    int m_depth = 0;
    bool m_rollbackOnly = false;
};

} // namespace quorvel::platform
