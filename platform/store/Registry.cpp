// The registry store over SQLite: a tree of keys (parent links) and their values.
// Lookups go one name at a time through (parent, folded name), so no name is ever
// matched as a pattern and no SQL is built from a name.
#include "platform/store/Registry.h"

#include "platform/system/Environment.h"
#include "platform/system/UserFolders.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>
#include <QVarLengthArray>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <unistd.h>
#include <unordered_map>

namespace quorvel::platform {

namespace {

constexpr int kApplicationId = 0x51524731;  // "QRG1": marks a file as ours

// ASCII's part of folding: A-Z lowered, every other character as it is.
constexpr char16_t asciiLower(char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c; }

// Names are mostly ASCII, where folding is lowering A-Z, at a fraction of the cost of
// Unicode's full folding.
QString fold(const QString &name)
{
    bool upper = false;
    for (const QChar c : name) {
        if (c.unicode() >= 0x80)
            return name.toCaseFolded();
        upper = upper || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    }
    if (!upper)
        return name;
    QString folded = name;
    for (QChar &c : folded)
        c = QChar(asciiLower(c.unicode()));
    return folded;
}

// fold(name) as UTF-8, from its UTF-8 bytes when they are ASCII.
QByteArray foldedUtf8(const QByteArray &utf8, const QString &name)
{
    bool upper = false;
    for (const char c : utf8) {
        if (uchar(c) >= 0x80)
            return fold(name).toUtf8();
        upper = upper || (c >= 'A' && c <= 'Z');
    }
    if (!upper)
        return utf8;
    QByteArray folded(utf8.size(), Qt::Uninitialized);
    std::transform(utf8.begin(), utf8.end(), folded.data(), [](char c) { return char(asciiLower(uchar(c))); });
    return folded;
}

// A name and its folded form as UTF-8, kept on the stack for the usual short ASCII name, so
// that binding them to a statement allocates nothing.
class Utf8Names {
public:
    explicit Utf8Names(const QString &name)
    {
        if (name.size() <= kInline && narrowAscii(name))
            return;
        const QByteArray utf8 = name.toUtf8(), folded = foldedUtf8(utf8, name);
        m_name.clear();
        m_name.append(utf8.constData(), utf8.size());
        m_folded.clear();
        m_folded.append(folded.constData(), folded.size());
    }
    QByteArrayView name() const { return {m_name.constData(), m_name.size()}; }
    QByteArrayView folded() const { return {m_folded.constData(), m_folded.size()}; }

private:
    bool narrowAscii(const QString &name)
    {
        m_name.resize(name.size());
        m_folded.resize(name.size());
        char16_t seen = 0;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const char16_t c = name[i].unicode();
            seen |= c;
            m_name[i] = char(c);
            m_folded[i] = char(asciiLower(c));
        }
        return seen < 0x80;
    }

    static constexpr qsizetype kInline = 64;
    QVarLengthArray<char, kInline> m_name, m_folded;
};

// Whether name folds to folded, without making the folded copy for an ASCII name.
bool foldsTo(QStringView name, QStringView folded)
{
    if (name.size() != folded.size())
        return fold(name.toString()) == folded;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c >= 0x80)
            return fold(name.toString()) == folded;
        if (asciiLower(c) != folded[i].unicode())
            return false;
    }
    return true;
}

// A key's full name for messages, shortened: a path may run to thousands of levels.
QString shownKey(HKEY hive, const QString &path)
{
    constexpr qsizetype kShown = 120;
    const QString name = hiveName(hive) + QLatin1Char('\\') + path;
    return name.size() > kShown ? name.left(kShown) + QStringLiteral("...") : name;
}

// SQLite cannot make or open the -wal and -shm files that reading a WAL-mode file needs.
bool sideFilesRefused(int rc)
{
    return (rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CANTOPEN;
}

} // namespace

std::optional<HKEY> hiveFromName(QStringView name)
{
    const auto is = [&name](QLatin1StringView n) { return name.compare(n, Qt::CaseInsensitive) == 0; };
    if (is(QLatin1StringView("HKEY_CURRENT_USER")) || is(QLatin1StringView("HKCU")))
        return HKEY_CURRENT_USER;
    if (is(QLatin1StringView("HKEY_LOCAL_MACHINE")) || is(QLatin1StringView("HKLM")))
        return HKEY_LOCAL_MACHINE;
    return std::nullopt;
}

QString hiveName(HKEY hive)
{
    switch (hive) {
    case HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    default: return QString();
    }
}

QString fromUtf8(QByteArrayView bytes)
{
    // A decoder costs more to make than most names and values take to decode: only text
    // that starts with a mark needs one.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return dec.decode(bytes);
}

QStringList splitKeyPath(const QString &path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

RegValue RegValue::string(const QString &name, const QString &text, quint32 type)
{
    return {name, type, text.toUtf8()};
}

RegValue RegValue::dword(const QString &name, quint32 value)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(value, b.data());
    return {name, REG_DWORD, b};
}

RegValue RegValue::binary(const QString &name, const QByteArray &bytes, quint32 type)
{
    return {name, type, bytes};
}

QString RegValue::text() const
{
    return fromUtf8(data);
}

std::optional<quint32> RegValue::dwordValue() const
{
    if (type != REG_DWORD || data.size() != 4)
        return std::nullopt;
    return qFromLittleEndian<quint32>(data.constData());
}

// Prepared statements, one per SQL text, kept for the life of the connection.
class Registry::Cache {
public:
    ~Cache()
    {
        for (auto &[sql, stmt] : m_stmts)
            sqlite3_finalize(stmt);
    }
    sqlite3_stmt *&slot(const char *sql) { return m_stmts[sql]; }

private:
    std::unordered_map<const char *, sqlite3_stmt *> m_stmts;
};

// A cached statement in use: bound on the way in, reset on the way out, so that no
// statement keeps the file's snapshot open after the call. Bound text and blobs are not
// copied by SQLite: text converted here is kept until the reset, blobs are the caller's.
struct Registry::Stmt {
    Stmt(Registry &r, const char *sql, RegStatus &status) : reg(r), st(status), s(r.prepare(sql, status)) {}
    ~Stmt()
    {
        if (s) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    }
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;

    explicit operator bool() const { return s != nullptr; }
    Stmt &bind(int i, qint64 v) { sqlite3_bind_int64(s, i, v); return *this; }
    Stmt &bind(int i, const QString &v) { return bindUtf8(i, v.toUtf8()); }
    Stmt &bindUtf8(int i, QByteArray utf8)
    {
        const QByteArray &u = kept.emplace_back(std::move(utf8));
        sqlite3_bind_text(s, i, u.constData(), int(u.size()), SQLITE_STATIC);
        return *this;
    }
    // utf8 must outlive the statement's use.
    Stmt &bindUtf8View(int i, QByteArrayView utf8)
    {
        sqlite3_bind_text(s, i, utf8.isEmpty() ? "" : utf8.data(), int(utf8.size()), SQLITE_STATIC);
        return *this;
    }
    // bytes must outlive the statement's use.
    Stmt &bindBlob(int i, const QByteArray &v)
    {
        sqlite3_bind_blob(s, i, v.isEmpty() ? "" : v.constData(), int(v.size()), SQLITE_STATIC);
        return *this;
    }
    // true: a row is there; false: done or failed (st says which).
    bool step(const char *what)
    {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            st = reg.fail(rc, QString::fromLatin1(what));
        return false;
    }
    qint64 integer(int col) const { return sqlite3_column_int64(s, col); }
    QByteArrayView bytes(int col) const
    {
        // Asked for before its length, as SQLite's documentation requires.
        const void *p = sqlite3_column_blob(s, col);
        return QByteArrayView(static_cast<const char *>(p), sqlite3_column_bytes(s, col));
    }
    QString text(int col) const
    {
        return fromUtf8(QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(s, col)),
                                       sqlite3_column_bytes(s, col)));
    }
    QByteArray blob(int col) const { return bytes(col).toByteArray(); }

    Registry &reg;
    RegStatus &st;
    sqlite3_stmt *s;
    QVarLengthArray<QByteArray, 4> kept;  // moving a QByteArray leaves its bytes where they are
};

Registry::Registry(const QString &file, int busyTimeoutMs)
    : m_file(absoluteFileName(file)), m_busyMs(busyTimeoutMs), m_cache(std::make_unique<Cache>())
{
    m_status = open();
}

Registry::~Registry()
{
    m_cache.reset();
    if (m_db)
        sqlite3_close(m_db);
}

QString Registry::defaultFile()
{
    if (const auto f = environmentVariable(QStringLiteral("QUORVEL_REGISTRY")); f && !f->isEmpty())
        return absoluteFileName(*f);
    return userConfigFolder() + QStringLiteral("/quorvel/registry.sqlite3");
}

Registry &Registry::current()
{
    thread_local std::unique_ptr<Registry> store;
    const QString file = defaultFile();
    if (!store || store->file() != file)
        store = std::make_unique<Registry>(file);
    return *store;
}

Registry *Registry::currentIfExists()
{
    return QFileInfo::exists(defaultFile()) ? &current() : nullptr;
}

void Registry::setBusyTimeout(int ms)
{
    m_busyMs = ms;
    if (m_db)
        sqlite3_busy_timeout(m_db, ms);
}

RegStatus Registry::fail(int rc, const QString &what)
{
    const QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    RegError e;
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: e = RegError::Busy; break;
    case SQLITE_READONLY: e = RegError::ReadOnly; break;
    case SQLITE_FULL: e = RegError::Full; break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: e = RegError::Corrupt; break;
    default: e = RegError::Io; break;
    }
    if (e == RegError::Corrupt && m_opened != Opened::No)
        return damaged(detail);
    if (e == RegError::ReadOnly && m_opened == Opened::ReadOnly)
        return {e, QStringLiteral("registry file '%1' can only be read: its folder cannot be written, "
                                  "so it was opened read-only").arg(m_file)};
    return {e, QStringLiteral("registry file '%1': %2: %3").arg(m_file, what, detail)};
}

// Only now is the whole file checked, to say where it is damaged; from here on every
// operation fails, so that nothing is written into it.
RegStatus Registry::damaged(const QString &detail)
{
    if (!m_status.ok())
        return m_status;
    QString verdict;
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA integrity_check(1)", -1, &s, nullptr) == SQLITE_OK
        && sqlite3_step(s) == SQLITE_ROW)
        verdict = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))).simplified();
    sqlite3_finalize(s);
    if (verdict.isEmpty() || verdict == QLatin1String("ok"))
        verdict = detail;
    m_status = {RegError::Corrupt,
                QStringLiteral("registry file '%1' is damaged (%2); it was left untouched").arg(m_file, verdict)};
    return m_status;
}

RegStatus Registry::exec(const char *sql)
{
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? RegStatus::success() : fail(rc, QString::fromLatin1(sql));
}

sqlite3_stmt *Registry::prepare(const char *sql, RegStatus &status)
{
    if (!m_status.ok()) {
        status = m_status;
        return nullptr;
    }
    sqlite3_stmt *&s = m_cache->slot(sql);
    if (!s) {
        const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (rc != SQLITE_OK) {
            status = fail(rc, QStringLiteral("reading the store"));
            s = nullptr;
        }
    }
    return s;
}

RegStatus Registry::open()
{
    const QFileInfo info(m_file);
    if (info.exists() && !info.isFile())
        return {RegError::Io, QStringLiteral("registry file '%1' is not a regular file").arg(m_file)};
    if (RegStatus st = createFile(); !st)
        return st;
    // The name is absolute, so it never starts with "file:": SQLite, built to take URIs,
    // would otherwise read such a name as one ("?mode=memory", "?vfs=...").
    if (RegStatus st = connect(QFile::encodeName(m_file), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); !st)
        return st;
    Header header;
    const int rc = readHeader(header);
    if (rc != SQLITE_OK && !sideFilesRefused(rc))
        return headerFailure(rc);
    if (RegStatus st = rc == SQLITE_OK ? RegStatus::success() : openReadOnly(rc, header); !st)
        return st;
    if (RegStatus st = ensureSchema(header); !st)
        return st;
    m_opened = rc == SQLITE_OK ? Opened::ReadWrite : Opened::ReadOnly;
    return RegStatus::success();
}

// Settings are the user's own: the file is made 0600 (SQLite would make it 0644, and gives
// the -wal and -shm files the file's mode), missing folders 0700.
RegStatus Registry::createFile()
{
    if (Status<> st = makePrivateFolder(QFileInfo(m_file).absolutePath()); !st)
        return {RegError::Io, QStringLiteral("registry file '%1': %2").arg(m_file, st.message)};
    if (QFileInfo::exists(m_file))
        return RegStatus::success();
    const int fd = ::open(QFile::encodeName(m_file).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::close(fd);  // an empty file is an empty database to SQLite
        return RegStatus::success();
    }
    const int error = errno;
    if (error == EEXIST)  // made by another process just now
        return RegStatus::success();
    return {RegError::Io, QStringLiteral("registry file '%1': cannot create it: %2")
                              .arg(m_file, QString::fromLocal8Bit(std::strerror(error)))};
}

namespace {

// SQLite's memory statistics take a mutex on every allocation and nothing here reads them.
// They can only be switched off before SQLite starts, so this runs before the first open;
// a process where SQLite has started already keeps them (the call then fails, harmlessly).
void configureSqliteOnce()
{
    static const bool configured = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    Q_UNUSED(configured);
}

} // namespace

RegStatus Registry::connect(const QByteArray &name, int flags)
{
    configureSqliteOnce();
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc, QStringLiteral("cannot open"));
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, m_busyMs);
    return RegStatus::success();
}

// Reading the header first tells a foreign or damaged file apart before anything is
// written. SQLite's result code; SQLITE_OK when header holds what was read.
int Registry::readHeader(Header &header)
{
    sqlite3_stmt *s = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT (SELECT count(*) FROM sqlite_master), "
                                      "(SELECT application_id FROM pragma_application_id)", -1, &s, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        header = {sqlite3_column_int(s, 0), sqlite3_column_int(s, 1)};
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);  // keeps the step's error message on the connection
    return rc;
}

RegStatus Registry::headerFailure(int rc)
{
    RegStatus st = fail(rc, QStringLiteral("cannot read it"));
    if (st.code == RegError::Corrupt)
        st.message = QStringLiteral("registry file '%1' is not a registry store (%2); it was left untouched")
                         .arg(m_file, QString::fromUtf8(sqlite3_errmsg(m_db)));
    return st;
}

// A WAL-mode file is read through its -shm index, which SQLite makes beside it; in a folder
// this user cannot write, it cannot. Without a -wal file there, no connection has the store
// open (the last one to close checkpoints its commits into the file and removes the -wal),
// so the file alone holds every commit and may be read as immutable: no side files, no
// locks. With a -wal file there, that reading would miss the commits in it: not attempted.
RegStatus Registry::openReadOnly(int rc, Header &header)
{
    if (QFileInfo::exists(m_file + QStringLiteral("-wal")))
        return headerFailure(rc);
    sqlite3_close(m_db);
    m_db = nullptr;
    // Built here from the path, every special character escaped: the name is still no URI.
    const QByteArray uri = "file://" + QUrl::toPercentEncoding(QFile::encodeName(m_file), "/") + "?immutable=1";
    if (RegStatus st = connect(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI); !st)
        return st;
    const int again = readHeader(header);
    return again == SQLITE_OK ? RegStatus::success() : headerFailure(again);
}

RegStatus Registry::ensureSchema(const Header &header)
{
    if (header.tables > 0 && header.applicationId != kApplicationId)
        return {RegError::Corrupt, QStringLiteral("registry file '%1' holds other data; it was left untouched").arg(m_file)};
    if (RegStatus st = exec("PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL"); !st)
        return st;
    // Damage beyond the header shows when a statement meets it (see damaged()): a full
    // check here would read the whole file at every start.
    if (header.tables > 0)
        return RegStatus::success();
    if (RegStatus st = exec("PRAGMA journal_mode=WAL"); !st)
        return st;
    return exec("BEGIN IMMEDIATE;"
                "CREATE TABLE IF NOT EXISTS regkey(id INTEGER PRIMARY KEY,"
                " parent INTEGER REFERENCES regkey(id) ON DELETE CASCADE,"
                " name TEXT NOT NULL, folded TEXT NOT NULL, UNIQUE(parent, folded));"
                "CREATE TABLE IF NOT EXISTS regvalue(id INTEGER PRIMARY KEY,"
                " key INTEGER NOT NULL REFERENCES regkey(id) ON DELETE CASCADE,"
                " name TEXT NOT NULL, folded TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
                " UNIQUE(key, folded));"
                "INSERT INTO regkey(parent, name, folded) SELECT NULL, 'HKEY_CURRENT_USER', 'hkey_current_user'"
                " WHERE NOT EXISTS (SELECT 1 FROM regkey WHERE parent IS NULL AND folded = 'hkey_current_user');"
                "INSERT INTO regkey(parent, name, folded) SELECT NULL, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine'"
                " WHERE NOT EXISTS (SELECT 1 FROM regkey WHERE parent IS NULL AND folded = 'hkey_local_machine');"
                "PRAGMA application_id=1364346673;"
                "COMMIT");
}

std::optional<qint64> Registry::hiveId(HKEY hive, RegStatus &status)
{
    const QString name = hiveName(hive);
    if (name.isEmpty()) {
        status = {RegError::InvalidArgument, QStringLiteral("unknown registry hive 0x%1").arg(hive, 8, 16, QLatin1Char('0'))};
        return std::nullopt;
    }
    const QPair<qint64, QString> slot{0, fold(name)};  // row ids start at 1: 0 is no key
    if (m_depth > 0)
        if (const auto it = m_keys.constFind(slot); it != m_keys.constEnd())
            return it->first;
    Stmt q(*this, "SELECT id FROM regkey WHERE parent IS NULL AND folded = ?1", status);
    if (!q)
        return std::nullopt;
    q.bind(1, slot.second);
    if (q.step("looking up a hive")) {
        if (m_depth > 0)
            m_keys.insert(slot, {q.integer(0), name});
        return q.integer(0);
    }
    if (status.ok())
        status = {RegError::NotFound, QStringLiteral("hive %1 is missing").arg(name)};
    return std::nullopt;
}

std::optional<qint64> Registry::childId(qint64 parent, const QString &folded, QString &stored, RegStatus &status)
{
    const QPair<qint64, QString> slot{parent, folded};
    if (m_depth > 0) {
        if (const auto it = m_keys.constFind(slot); it != m_keys.constEnd()) {
            stored = it->second;
            return it->first;
        }
        // Made in this transaction: every subkey it has went through addChild, so the cache knows it.
        if (m_fresh.contains(parent))
            return std::nullopt;
    }
    Stmt q(*this, "SELECT id, name FROM regkey WHERE parent = ?1 AND folded = ?2", status);
    if (!q)
        return std::nullopt;
    q.bind(1, parent).bind(2, folded);
    if (!q.step("looking up a key"))
        return std::nullopt;
    stored = q.text(1);
    const qint64 id = q.integer(0);
    if (m_depth > 0)
        m_keys.insert(slot, {id, stored});
    return id;
}

std::optional<qint64> Registry::addChild(qint64 parent, const QString &name, const QString &folded, RegStatus &status)
{
    if (name.size() > kMaxKeyNameLength) {
        status = {RegError::InvalidArgument, QStringLiteral("key name longer than %1 characters").arg(kMaxKeyNameLength)};
        return std::nullopt;
    }
    const Utf8Names utf8(name);  // outlives q, which is reset first
    Stmt q(*this, "INSERT INTO regkey(parent, name, folded) VALUES(?1, ?2, ?3)", status);
    if (!q)
        return std::nullopt;
    q.bind(1, parent).bindUtf8View(2, utf8.name()).bindUtf8View(3, utf8.folded());
    q.step("creating a key");
    if (!status.ok())
        return std::nullopt;
    const qint64 id = sqlite3_last_insert_rowid(m_db);
    if (m_depth > 0) {
        m_keys.insert({parent, folded}, {id, name});
        m_fresh.insert(id);
    }
    return id;
}

std::optional<RegKey> Registry::walk(HKEY hive, const QString &path, quint32 access, bool create, RegStatus *out)
{
    RegStatus local;
    RegStatus &status = out ? *out : local;
    status = RegStatus::success();
    // Counted only when the separators allow too many.
    if (create && path.count(QLatin1Char('\\')) >= kMaxKeyDepth) {
        if (const qsizetype depth = splitKeyPath(path).size(); depth > kMaxKeyDepth) {
            status = {RegError::InvalidArgument, QStringLiteral("key %1 has %2 levels; a key path may have at most %3")
                                                     .arg(shownKey(hive, path)).arg(depth).arg(kMaxKeyDepth)};
            return std::nullopt;
        }
    }
    std::optional<Transaction> tx;
    if (create) {
        tx.emplace(*this, Transaction::Write);
        if (!tx->status().ok()) {
            status = tx->status();
            return std::nullopt;
        }
    }
    // Outside a transaction another process may change the tree between two walks.
    const bool remember = m_depth > 0;
    if (!remember || m_lastHive != hive) {
        m_lastWalk.clear();
        m_lastRoot = 0;
    }
    m_lastHive = hive;
    auto id = m_lastRoot ? std::optional<qint64>(m_lastRoot) : hiveId(hive, status);
    if (!id)
        return std::nullopt;
    if (remember)
        m_lastRoot = *id;
    QString stored;
    stored.reserve(path.size());
    size_t level = 0;
    for (const QStringView part : QStringView(path).tokenize(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (!stored.isEmpty())
            stored += QLatin1Char('\\');
        if (level < m_lastWalk.size() && foldsTo(part, m_lastWalk[level].folded)) {
            id = m_lastWalk[level].id;
            stored += m_lastWalk[level++].stored;
            continue;
        }
        m_lastWalk.resize(std::min(m_lastWalk.size(), level));
        const QString given = part.toString(), folded = fold(given);
        QString name = given;
        auto child = childId(*id, folded, name, status);
        if (!status.ok())
            return std::nullopt;
        if (!child) {
            if (!create) {
                status = {RegError::NotFound, QStringLiteral("key %1\\%2 not found").arg(hiveName(hive), path)};
                return std::nullopt;
            }
            child = addChild(*id, given, folded, status);
            if (!child)
                return std::nullopt;
        }
        if (remember)
            m_lastWalk.push_back({folded, name, *child});
        ++level;
        stored += name;
        id = child;
    }
    if (tx) {
        status = tx->commit();
        if (!status.ok())
            return std::nullopt;
    }
    return RegKey(this, *id, hive, std::move(stored), access);
}

std::optional<RegKey> Registry::openKey(HKEY hive, const QString &path, quint32 access, RegStatus *status)
{
    return walk(hive, path, access, false, status);
}

std::optional<RegKey> Registry::createKey(HKEY hive, const QString &path, quint32 access, RegStatus *status)
{
    return walk(hive, path, access, true, status);
}

bool Registry::keyExists(HKEY hive, const QString &path)
{
    return openKey(hive, path, KEY_QUERY_VALUE).has_value();
}

RegStatus Registry::deleteTree(HKEY hive, const QString &path)
{
    if (splitKeyPath(path).isEmpty())
        return {RegError::InvalidArgument, QStringLiteral("the root of a hive cannot be deleted")};
    Transaction tx(*this, Transaction::Write);
    if (!tx.status().ok())
        return tx.status();
    RegStatus status;
    const auto key = openKey(hive, path, KEY_ALL_ACCESS, &status);
    if (!key) {
        if (status.code == RegError::NotFound)
            tx.commit();  // nothing written: no reason to fail an enclosing transaction
        return status;
    }
    status = deleteSubtree(key->m_id);
    forgetKeys();  // the subtree's ids are gone
    if (!status.ok())
        return status;
    return tx.commit();
}

// SQLite's cascade deletes one level per nested trigger and gives up past 1000 levels, so
// the subtree's ids are collected first (a recursive query runs as a loop), the links
// between them cut, and the rows deleted all at once, with nothing left to cascade to.
RegStatus Registry::deleteSubtree(qint64 top)
{
    if (RegStatus st = exec("CREATE TEMP TABLE IF NOT EXISTS doomed(id INTEGER PRIMARY KEY);"
                            "DELETE FROM temp.doomed"); !st)
        return st;
    RegStatus status;
    {
        Stmt collect(*this, "INSERT INTO temp.doomed WITH RECURSIVE subtree(id) AS (SELECT ?1 UNION ALL"
                            " SELECT k.id FROM regkey k JOIN subtree ON k.parent = subtree.id) SELECT id FROM subtree",
                     status);
        if (!collect)
            return status;
        collect.bind(1, top).step("deleting a key");
    }
    for (const char *sql : {"DELETE FROM regvalue WHERE key IN temp.doomed",
                            "UPDATE regkey SET parent = NULL WHERE id IN temp.doomed",
                            "DELETE FROM regkey WHERE id IN temp.doomed"}) {
        if (!status.ok())
            break;
        Stmt q(*this, sql, status);
        if (q)
            q.step("deleting a key");
    }
    return status;
}

RegStatus Registry::visitTree(HKEY hive, const QString &path, quint32 access, const KeyVisitor &visit)
{
    Transaction tx(*this, Transaction::Read);  // one state of the file throughout
    if (!tx.status().ok())
        return tx.status();
    RegStatus status;
    const auto top = openKey(hive, path, access, &status);
    if (!top)
        return status;
    // Keys still to visit, the next one last: a key's subkeys go on in reverse order.
    std::vector<RegKey> pending{*top};
    while (!pending.empty()) {
        const RegKey key = std::move(pending.back());
        pending.pop_back();
        if (status = visit(key); !status.ok())
            return status;
        const auto subkeys = children(key.m_id, status);
        if (!status.ok())
            return status;
        const QString prefix = key.path().isEmpty() ? QString() : key.path() + QLatin1Char('\\');
        for (auto it = subkeys.rbegin(); it != subkeys.rend(); ++it)
            pending.push_back(RegKey(this, it->first, hive, prefix + it->second, access));
    }
    return tx.commit();
}

// The values of a tree's keys, mostly read in the table's own order (id order, which is
// creation order) with no index between: an import makes a key's values one after the
// other, in the order an export visits the keys, so each key takes the rows that come next.
// How many rows each key has comes first from a scan of the (key, folded) index; a key whose
// rows do not come next together is read alone through that index.
class Registry::TreeValues {
public:
    explicit TreeValues(Registry &store, RegStatus &status)
        : m_rows(store, "SELECT key, id, name, type, data FROM regvalue ORDER BY id", status),
          m_one(store, "SELECT key, id, name, type, data FROM regvalue WHERE key = ?1", status), m_status(status)
    {
        Stmt counts(store, "SELECT key, count(*) FROM regvalue GROUP BY key", status);
        if (!counts)
            return;
        while (counts.step("counting values")) {
            m_tally.push_back({counts.integer(0), counts.integer(1), false});
            m_allRows += counts.integer(1);
        }
        // Grouping by the (key, folded) index gives them in key order already; nothing promises it.
        std::sort(m_tally.begin(), m_tally.end(), [](const Tally &a, const Tally &b) { return a.key < b.key; });
    }

    explicit operator bool() const { return m_rows && m_one && m_status.ok(); }

    // The key is in the tree: its rows are wanted.
    void expect(qint64 key)
    {
        if (Tally *t = tallyOf(key)) {
            t->waiting = true;
            m_wantedRows += t->count;
        }
    }

    // The values of key, in creation order; valid until the next call.
    std::span<const StoredValue> of(qint64 key)
    {
        m_taken.clear();
        m_bytes.resize(0);
        Tally *t = tallyOf(key);
        if (!t)
            return {};
        // A tree that holds a small part of the store is read key by key: the scan would
        // pass over the rest.
        const bool scan = m_wantedRows * 2 >= m_allRows && takeNext(key, t->count);
        t->waiting = false;
        if (!scan) {
            m_taken.clear();
            m_bytes.resize(0);
            sqlite3_reset(m_one.s);
            m_one.bind(1, key);
            while (m_one.step("reading values"))
                take(m_one);
            std::sort(m_taken.begin(), m_taken.end(), [](const Taken &a, const Taken &b) { return a.id < b.id; });
        }
        m_values.clear();
        for (const Taken &r : m_taken) {
            const QByteArrayView at(m_bytes.constData() + r.at, r.nameSize + r.dataSize);
            m_values.push_back({at.first(r.nameSize), r.type, at.sliced(r.nameSize)});
        }
        return m_values;
    }

private:
    struct Tally {
        qint64 key;
        qint64 count;
        bool waiting;  // in the tree and not read yet
    };
    Tally *tallyOf(qint64 key)
    {
        const auto t = std::lower_bound(m_tally.begin(), m_tally.end(), key, [](const Tally &a, qint64 k) { return a.key < k; });
        return t != m_tally.end() && t->key == key ? &*t : nullptr;
    }
    struct Taken {
        qint64 id;
        qsizetype at, nameSize;
        quint32 type;
        qsizetype dataSize;
    };

    // Whether the next rows of the scan, past those of keys nobody waits for, are key's
    // count rows.
    bool takeNext(qint64 key, qint64 count)
    {
        if (!m_started) {
            m_started = true;
            advance();
        }
        while (m_hasRow && m_rowKey != key && !waitedFor(m_rowKey))
            advance();
        while (m_hasRow && m_rowKey == key && qint64(m_taken.size()) < count) {
            take(m_rows);
            advance();
        }
        return qint64(m_taken.size()) == count;
    }
    bool waitedFor(qint64 key) const
    {
        const Tally *t = const_cast<TreeValues *>(this)->tallyOf(key);
        return t && t->waiting;
    }
    void advance()
    {
        m_hasRow = m_rows.step("reading values");
        if (m_hasRow)
            m_rowKey = m_rows.integer(0);
    }
    // The row at q, as (key, id, name, type, data); its bytes copied, since the next step
    // frees them.
    void take(const Stmt &q)
    {
        const QByteArrayView name = q.bytes(2), data = q.bytes(4);
        m_taken.push_back({q.integer(1), m_bytes.size(), name.size(), quint32(q.integer(3)), data.size()});
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + name.size() + data.size());
        std::copy_n(name.data(), name.size(), m_bytes.data() + at);
        std::copy_n(data.data(), data.size(), m_bytes.data() + at + name.size());
    }

    Stmt m_rows, m_one;
    RegStatus &m_status;
    std::vector<Tally> m_tally;  // by key, ascending
    qint64 m_allRows = 0, m_wantedRows = 0;
    bool m_started = false, m_hasRow = false;
    qint64 m_rowKey = 0;
    std::vector<Taken> m_taken;
    QByteArray m_bytes;  // the names and data of the key's rows, one after the other
    std::vector<StoredValue> m_values;
};

RegStatus Registry::readTree(HKEY hive, const QString &path, const StoredKeyVisitor &visit)
{
    Transaction tx(*this, Transaction::Read);
    if (!tx.status().ok())
        return tx.status();
    RegStatus status;
    const auto top = openKey(hive, path, KEY_READ, &status);
    if (!top)
        return status;
    // Every key as (id, parent, name) in one scan, the tree's found from there in memory: a
    // query that follows the parent links makes and empties a queue table, several times the
    // scan's cost. Kept compact, since a store may hold many keys: ids in ascending order
    // (found by binary search), names end to end, children as linked lists of indices.
    constexpr quint32 kNone = std::numeric_limits<quint32>::max();
    std::vector<qint64> ids, parents;
    std::vector<quint32> nameEnds;
    QByteArray names;
    {
        Stmt q(*this, "SELECT id, parent, name FROM regkey ORDER BY id", status);
        if (!q)
            return status;
        while (q.step("listing keys")) {
            ids.push_back(q.integer(0));
            parents.push_back(q.integer(1));
            names += q.bytes(2);
            nameEnds.push_back(quint32(names.size()));
        }
        if (!status.ok())
            return status;
    }
    const auto indexOf = [&ids](qint64 id) -> std::optional<quint32> {
        const auto at = std::lower_bound(ids.begin(), ids.end(), id);
        return at != ids.end() && *at == id ? std::optional<quint32>(quint32(at - ids.begin())) : std::nullopt;
    };
    const auto nameOf = [&](quint32 i) {
        const quint32 from = i ? nameEnds[i - 1] : 0;
        return QByteArrayView(names.constData() + from, nameEnds[i] - from);
    };
    // Children in id order: each appended after its parent's last one so far.
    std::vector<quint32> firstChild(ids.size(), kNone), nextSibling(ids.size(), kNone);
    {
        std::vector<quint32> lastChild(ids.size(), kNone);
        for (quint32 i = 0; i < ids.size(); ++i)
            if (const auto parent = indexOf(parents[i])) {
                (lastChild[*parent] == kNone ? firstChild[*parent] : nextSibling[lastChild[*parent]]) = i;
                lastChild[*parent] = i;
            }
    }
    parents = {};
    const auto topNode = indexOf(top->m_id);
    if (!topNode)
        return {RegError::NotFound, QStringLiteral("key %1 vanished while it was read").arg(shownKey(hive, path))};
    const quint32 topIndex = *topNode;

    TreeValues values(*this, status);
    if (!values)
        return status;
    for (std::vector<quint32> tree{topIndex}; !tree.empty();) {
        const quint32 i = tree.back();
        tree.pop_back();
        values.expect(ids[i]);
        for (quint32 c = firstChild[i]; c != kNone; c = nextSibling[c])
            tree.push_back(c);
    }
    QByteArray keyPath = top->path().toUtf8();
    // Keys still to visit with the length of their parent's path, the next one last.
    std::vector<std::pair<quint32, qsizetype>> pending{{topIndex, -1}};
    std::vector<quint32> children;
    while (!pending.empty()) {
        const auto [i, parentLength] = pending.back();
        pending.pop_back();
        if (parentLength >= 0) {
            keyPath.truncate(parentLength);
            if (!keyPath.isEmpty())
                keyPath += '\\';
            keyPath += nameOf(i);
        }
        const std::span<const StoredValue> rows = values.of(ids[i]);
        if (!status.ok())
            return status;
        if (status = visit({keyPath, rows}); !status.ok())
            return status;
        children.clear();
        for (quint32 c = firstChild[i]; c != kNone; c = nextSibling[c])
            children.push_back(c);
        for (auto c = children.rbegin(); c != children.rend(); ++c)
            pending.emplace_back(*c, keyPath.size());
    }
    return tx.commit();
}

void Registry::forgetKeys()
{
    m_keys.clear();
    m_fresh.clear();
    m_lastWalk.clear();
    m_lastRoot = 0;
}

std::vector<QPair<qint64, QString>> Registry::children(qint64 parent, RegStatus &status)
{
    std::vector<QPair<qint64, QString>> result;
    // Sorted here: SQLite would build a temporary tree for each call, the larger part of
    // what a walk over many keys costs.
    Stmt q(*this, "SELECT id, name FROM regkey WHERE parent = ?1", status);
    if (!q)
        return result;
    q.bind(1, parent);
    while (q.step("listing subkeys"))
        result.emplace_back(q.integer(0), q.text(1));
    std::sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return result;
}

Registry::Transaction::Transaction(Registry &store, Mode mode) : m_store(store), m_mode(mode)
{
    if (!store.m_status.ok()) {
        m_status = store.m_status;
        return;
    }
    if (store.m_depth == 0) {
        m_status = store.exec(mode == Write ? "BEGIN IMMEDIATE" : "BEGIN");
        if (!m_status.ok())
            return;
        store.m_rollbackOnly = false;
        store.forgetKeys();  // other processes may have changed the tree since
    }
    ++store.m_depth;
    m_active = true;
}

Registry::Transaction::~Transaction()
{
    if (!m_active)
        return;
    if (--m_store.m_depth == 0) {
        m_store.exec("ROLLBACK");
        m_store.forgetKeys();
    }
    else if (m_mode == Write)
        m_store.m_rollbackOnly = true;  // a read that stops early has nothing to undo
}

RegStatus Registry::Transaction::commit()
{
    if (!m_active)
        return m_status.ok() ? RegStatus{RegError::InvalidArgument, QStringLiteral("transaction already ended")} : m_status;
    m_active = false;
    const auto aborted = [this] {
        return RegStatus{RegError::Io, QStringLiteral("registry file '%1': changes rolled back after an earlier failure")
                                           .arg(m_store.m_file)};
    };
    if (--m_store.m_depth > 0)
        return m_store.m_rollbackOnly ? aborted() : RegStatus::success();
    m_store.forgetKeys();
    if (m_store.m_rollbackOnly) {
        m_store.exec("ROLLBACK");
        return aborted();
    }
    RegStatus st = m_store.exec("COMMIT");
    if (!st.ok() && !sqlite3_get_autocommit(m_store.m_db))
        m_store.exec("ROLLBACK");
    return st;
}

RegStatus RegKey::require(quint32 right) const
{
    if ((m_access & right) == right)
        return RegStatus::success();
    return {RegError::AccessDenied, QStringLiteral("access denied to key %1\\%2").arg(hiveName(m_hive), m_path)};
}

std::optional<RegValue> RegKey::value(const QString &name, RegStatus *out) const
{
    RegStatus local;
    RegStatus &status = out ? *out : local;
    status = require(KEY_QUERY_VALUE);
    if (!status.ok())
        return std::nullopt;
    Registry::Stmt q(*m_store, "SELECT name, type, data FROM regvalue WHERE key = ?1 AND folded = ?2", status);
    if (!q)
        return std::nullopt;
    q.bind(1, m_id).bind(2, fold(name));
    if (q.step("reading a value"))
        return RegValue{q.text(0), quint32(q.integer(1)), q.blob(2)};
    if (status.ok())
        status = {RegError::NotFound, QStringLiteral("value '%1' not found").arg(name)};
    return std::nullopt;
}

std::vector<RegValue> RegKey::values(RegStatus *out) const
{
    RegStatus local;
    RegStatus &status = out ? *out : local;
    std::vector<RegValue> result;
    status = require(KEY_QUERY_VALUE);
    if (!status.ok())
        return result;
    // Sorted here, as children() sorts.
    Registry::Stmt q(*m_store, "SELECT id, name, type, data FROM regvalue WHERE key = ?1", status);
    if (!q)
        return result;
    q.bind(1, m_id);
    std::vector<std::pair<qint64, RegValue>> rows;
    while (q.step("reading values"))
        rows.emplace_back(q.integer(0), RegValue{q.text(1), quint32(q.integer(2)), q.blob(3)});
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    result.reserve(rows.size());
    for (auto &row : rows)
        result.push_back(std::move(row.second));
    return result;
}

RegStatus RegKey::setValue(const RegValue &value) const
{
    RegStatus status = require(KEY_SET_VALUE);
    if (!status.ok())
        return status;
    if (value.type == REG_DWORD && value.data.size() != 4)
        return {RegError::InvalidArgument, QStringLiteral("a REG_DWORD value holds 4 bytes")};
    if (value.name.size() > kMaxValueNameLength)
        return {RegError::InvalidArgument, QStringLiteral("value name too long")};
    const Utf8Names names(value.name);  // outlives q, which is reset first
    Registry::Stmt q(*m_store, "INSERT INTO regvalue(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
                               " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data",
                     status);
    if (!q)
        return status;
    q.bind(1, m_id).bindUtf8View(2, names.name()).bindUtf8View(3, names.folded()).bind(4, qint64(value.type)).bindBlob(5, value.data);
    q.step("writing a value");
    return status;
}

RegStatus RegKey::deleteValue(const QString &name) const
{
    RegStatus status = require(KEY_SET_VALUE);
    if (!status.ok())
        return status;
    Registry::Stmt q(*m_store, "DELETE FROM regvalue WHERE key = ?1 AND folded = ?2", status);
    if (!q)
        return status;
    q.bind(1, m_id).bind(2, fold(name));
    q.step("deleting a value");
    if (status.ok() && sqlite3_changes(m_store->m_db) == 0)
        status = {RegError::NotFound, QStringLiteral("value '%1' not found").arg(name)};
    return status;
}

QStringList RegKey::subkeyNames(RegStatus *out) const
{
    RegStatus local;
    RegStatus &status = out ? *out : local;
    QStringList names;
    status = require(KEY_ENUMERATE_SUB_KEYS);
    if (status.ok())
        for (auto &[id, name] : m_store->children(m_id, status))
            names << std::move(name);
    return names;
}

} // namespace quorvel::platform
