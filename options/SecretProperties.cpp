#include "options/SecretProperties.h"

#include "platform/secrets/SecretStore.h"

#include <QString>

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
    bool written = false;
};

QString location(HKEY root, const QString &key, const QString &name)
{
    return platform::hiveName(root) + QLatin1Char('\\') + key + name;
}

// The form a stored secret takes next, or nothing when it keeps its own. Only plain text
// that cannot be protected is an error: a sealed text that does not open stays for the load
// to report, and one that the keyring does not take stays sealed.
std::optional<QString> nextForm(const platform::SecretStore &secrets, const QString &stored, const QString &where,
                                RegStatus &status)
{
    if (stored.isEmpty())
        return std::nullopt;
    if (!platform::isProtectedText(stored)) {
        platform::Result<QString> form = secrets.protect(stored, {});
        if (form)
            return std::move(form).value();
        status = {RegError::Io, QStringLiteral("The secret at '%1' is stored in plain text and cannot be "
                                               "protected: %2").arg(where, form.status().message)};
        return std::nullopt;
    }
    if (!platform::isSealedText(stored) || !secrets.keepsInKeyring())
        return std::nullopt;
    const platform::Result<QString> plain = secrets.unprotect(stored);
    platform::Result<QString> form = plain ? secrets.protect(*plain, stored) : plain.status();
    if (!form || platform::keyringEntry(*form).isEmpty())
        return std::nullopt;
    return std::move(form).value();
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

SaveResult SealStoredSecrets(const QMetaObject *cls, HKEY rootKey, const QString &key)
{
    const QList<SecretValue> secrets = SecretValues(cls);
    if (secrets.isEmpty())
        return RegStatus::success();
    Registry &store = Registry::current();
    const auto secretStore = platform::userSecretStore();
    // The keyring is asked outside the write transaction, so that other processes are not
    // kept waiting on it.
    std::vector<Change> changes;
    RegStatus st;
    for (const SecretValue &s : secrets) {
        const QString at = key + s.subkey;
        const auto was = storedText(store, rootKey, at, s.name, st);
        const auto form = was ? nextForm(*secretStore, was->text(), location(rootKey, at, s.name), st) : std::nullopt;
        if (!st.ok())
            break;
        if (form)
            changes.push_back({at, *was, *form});
    }
    if (st.ok() && !changes.empty())
        st = write(store, rootKey, changes);
    for (const Change &c : changes)
        if (!st.ok() || !c.written)
            platform::releaseUnnamed(*secretStore, c.form);
    return st;
}

} // namespace quorvel::options
