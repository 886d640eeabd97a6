#include "options/SecretProperties.h"

#include "options/LogCategory.h"
#include "platform/secrets/SecretStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QString>
#include <QTimer>

#include <vector>

namespace quorvel::options {

using platform::RegError;
using platform::Registry;
using platform::RegStatus;
using platform::RegValue;

namespace {

// One stored secret on its way to another form.
struct Change {
    QString key;
    RegValue was;
    QString form;
    QString plain;
    bool written = false;
};

// A sealed secret on its way into the keyring.
struct Move {
    QString key;
    QString name;
    QString sealed;
    QString plain;
};

// The keyring forms that took the place of sealed forms in this process, by sealed form: a
// save of the same password keeps the keyring form without asking again.
QHash<QString, QString> &movedForms()
{
    static QHash<QString, QString> forms;
    return forms;
}

// The sealed forms on their way into the keyring.
QSet<QString> &movingForms()
{
    static QSet<QString> forms;
    return forms;
}

QString location(HKEY root, const QString &key, const QString &name)
{
    return platform::hiveName(root) + QLatin1Char('\\') + key + name;
}

// The stored secret at key (nothing when its key or value is missing or not a text).
std::optional<RegValue> storedText(Registry &store, HKEY root, const QString &key, const QString &name,
                                   RegStatus &status)
{
    const auto k = store.openKey(root, key, platform::KEY_READ, &status);
    std::optional<RegValue> v = k ? k->value(name, &status) : std::nullopt;
    if (status.code == RegError::NotFound)
        status = RegStatus::success();
    return v && v->isString() ? v : std::nullopt;
}

// Writes the new forms where the values are still those read: another process may have saved
// meanwhile.
RegStatus write(Registry &store, HKEY root, std::vector<Change> &changes)
{
    Registry::Transaction tx(store, Registry::Transaction::Write);
    RegStatus st = tx.status();
    for (Change &c : changes) {
        if (!st.ok())
            return st;
        const auto now = storedText(store, root, c.key, c.was.name, st);
        if (st.ok() && now == c.was)
            if (const auto k = store.openKey(root, c.key, platform::KEY_SET_VALUE, &st))
                st = k->setValue(RegValue::string(c.was.name, c.form, c.was.type));
        c.written = st.ok() && now == c.was;
    }
    return st.ok() ? tx.commit() : st;
}

} // namespace

bool IsSecretProperty(const QMetaObject *cls, const QMetaProperty &property)
{
    const QString name = QString::fromLatin1(property.name());
    // Every level's own class info counts: a subclass does not hide its base's secrets.
    for (const QMetaObject *mo = cls; mo; mo = mo->superClass())
        for (int i = mo->classInfoOffset(); i < mo->classInfoCount(); ++i)
            if (qstrcmp(mo->classInfo(i).name(), "SecretProperties") == 0 &&
                QString::fromLatin1(mo->classInfo(i).value()).split(u',').contains(name))
                return true;
    return false;
}

QList<SecretValue> SecretValues(const QMetaObject *cls)
{
    QList<SecretValue> values;
    TZintOptions::ForEachClassProperty(cls, kPersistedKinds, true, [&](const QMetaProperty &p) {
        const QString name = QString::fromLatin1(p.name());
        if (propertyKind(p) == tkClass) {
            for (const SecretValue &nested : SecretValues(p.metaType().metaObject()))
                values << SecretValue{name + QLatin1Char('\\') + nested.subkey, nested.name};
        } else if (IsSecretProperty(cls, p)) {
            values << SecretValue{QString(), name};
        }
        return 1;
    });
    return values;
}

void MoveSecretToKeyring(HKEY rootKey, const QString &key, const QString &name, const QString &sealed,
                         const QString &plain)
{
    const std::shared_ptr<const platform::SecretStore> secrets = platform::userSecretStore();
    // A load right after the save that started a move would start another, and another prompt.
    if (!secrets->keepsInKeyring() || movingForms().contains(sealed))
        return;
    movingForms().insert(sealed);
    secrets->keepInKeyring(plain, [=](const platform::Result<QString> &kept) {
        movingForms().remove(sealed);
        if (!kept)
            return;  // the store said why; the sealed form stays
        Registry &store = Registry::current();
        RegStatus st;
        const auto now = storedText(store, rootKey, key, name, st);
        std::vector<Change> changes;
        if (now && now->text() == sealed)
            changes.push_back({key, *now, *kept, plain});
        if (!changes.empty())
            st = write(store, rootKey, changes);
        if (!st.ok())
            qCWarning(lcOptions, "The secret at '%s' stays sealed: %s", qUtf8Printable(location(rootKey, key, name)),
                      qUtf8Printable(st.message));
        if (st.ok() && !changes.empty() && changes.front().written)
            movedForms().insert(sealed, *kept);
        else
            secrets->release(*kept);
    });
}

QString MovedForm(const QString &sealed) { return movedForms().value(sealed); }

void ReleaseReplacedSecret(HKEY rootKey, const QString &key, const QString &name, const QString &replaced)
{
    const QString entry = platform::keyringEntry(replaced);
    if (entry.isEmpty())
        return;
    const auto release = [=] {
        RegStatus st;
        const auto now = storedText(Registry::current(), rootKey, key, name, st);
        if (st.ok() && !(now && platform::keyringEntry(now->text()) == entry))
            platform::userSecretStore()->release(replaced);
    };
    // After the caller's transaction: one that rolls back names the entry again.
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), release);
    else
        release();
}

SaveResult SealStoredSecrets(const QMetaObject *cls, HKEY rootKey, const QString &key)
{
    const QList<SecretValue> secrets = SecretValues(cls);
    if (secrets.isEmpty())
        return RegStatus::success();
    Registry &store = Registry::current();
    const auto secretStore = platform::userSecretStore();
    // Plain text is sealed at once; sealed texts (those just made included) move into the
    // keyring in the background, after the write, so that nothing waits on it.
    std::vector<Change> changes;
    std::vector<Move> moves;
    RegStatus st;
    for (const SecretValue &s : secrets) {
        const QString at = key + s.subkey;
        const auto was = storedText(store, rootKey, at, s.name, st);
        if (!st.ok())
            return st;
        const QString text = was ? was->text() : QString();
        if (text.isEmpty())
            continue;
        if (!platform::isProtectedText(text)) {
            const platform::Result<QString> sealed = secretStore->protect(text);
            if (!sealed)
                return {RegError::Io, QStringLiteral("The secret at '%1' is stored in plain text and cannot be "
                                                     "protected: %2")
                                          .arg(location(rootKey, at, s.name), sealed.status().message)};
            changes.push_back({at, *was, *sealed, text});
        } else if (platform::isSealedText(text) && secretStore->keepsInKeyring()) {
            // One that does not open stays for the load to report.
            if (const platform::Result<QString> plain = secretStore->unprotect(text))
                moves.push_back({at, s.name, text, *plain});
        }
    }
    if (!changes.empty())
        st = write(store, rootKey, changes);
    if (!st.ok())
        return st;
    for (const Change &c : changes)
        if (c.written)
            moves.push_back({c.key, c.was.name, c.form, c.plain});
    for (const Move &m : moves)
        MoveSecretToKeyring(rootKey, m.key, m.name, m.sealed, m.plain);
    return st;
}

} // namespace quorvel::options
