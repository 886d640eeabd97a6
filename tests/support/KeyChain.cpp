/*
 * Builds a chain of nested registry keys by writing rows straight into the SQLite file behind the
 * registry. The parent key is made through platform::Registry, then the file is opened directly
 * and the whole chain is inserted by one statement. The code relies on the columns of regkey and
 * regvalue, so a change to those tables must be followed here.
 */
#include "tests/support/KeyChain.h"

#include "platform/store/Registry.h"

#include <QFile>
#include <QVariant>

#include <sqlite3.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>

namespace quorvel::test {

namespace {

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// Runs one statement with integer and text parameters; the first column of its first row.
qint64 run(sqlite3 *db, const char *sql, std::initializer_list<QVariant> params = {})
{
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    int i = 0;
    for (const QVariant &p : params) {
        ++i;
        if (p.typeId() == QMetaType::QString) {
            // This copy ends with the block, before the statement runs, so SQLITE_TRANSIENT makes
            // SQLite take its own.
            const QByteArray text = p.toString().toUtf8();
            sqlite3_bind_text(s, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(s, i, p.toLongLong());
        }
    }
    const int rc = sqlite3_step(s);
    const qint64 first = rc == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    // Finalised before the throw, since sqlite3_close refuses to close a connection with open
    // statements.
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
    return first;
}

} // namespace

// The depth must be at least 1, because the recursion below yields its first row in any case.
QString writeKeyChain(const QString &file, const QString &under, int depth)
{
    {
        // The block ends the Registry object before the file is opened directly.
        platform::Registry store(file);
        if (!store.createKey(platform::HKEY_CURRENT_USER, under, platform::KEY_WRITE))
            throw std::runtime_error("cannot make the key above the chain");
    }
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // Takes ownership before rc is checked, as a failed open can still return a handle that needs
    // closing.
    const Connection db(raw, &sqlite3_close);
    if (rc != SQLITE_OK)
        throw std::runtime_error("cannot open the registry file");
    // Walks from the root key down to the one named by "under"; names are compared in their
    // case-folded form.
    qint64 id = run(db.get(), "SELECT id FROM regkey WHERE parent IS NULL AND folded = 'hkey_current_user'");
    for (const QString &name : platform::splitKeyPath(under))
        id = run(db.get(), "SELECT id FROM regkey WHERE parent = ?1 AND folded = ?2", {id, name.toCaseFolded()});
    // Ids above the largest one are free, so the chain takes base + 1 to base + depth.
    const qint64 base = run(db.get(), "SELECT max(id) FROM regkey");
    // If a statement throws, closing the connection rolls back the unfinished chain.
    run(db.get(), "BEGIN");
    // With id 7, base 40 and depth 3 the rows are 41 under 7, 42 under 41 and 43 under 42.
    run(db.get(),
        "INSERT INTO regkey(id, parent, name, folded)"
        " WITH RECURSIVE chain(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM chain WHERE n < ?3)"
        " SELECT ?2 + n, CASE n WHEN 1 THEN ?1 ELSE ?2 + n - 1 END, 'k', 'k' FROM chain",
        {id, base, depth});
    run(db.get(), "INSERT INTO regvalue(key, name, folded, type, data) VALUES(?1, 'Deepest', 'deepest', 4, x'01000000')",
        {base + depth});
    run(db.get(), "COMMIT");
    return under + QStringLiteral("\\k").repeated(depth);
}

} // namespace quorvel::test
