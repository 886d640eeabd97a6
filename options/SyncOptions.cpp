/*
 * Sets the defaults of the synchronisation settings, turns the proxy password from its protected
 * stored form into plain text and back, and fills server lists from INI text. A load notes the
 * stored form and its plain text in m_stored. A save checks that record to decide whether the
 * password must be sealed anew, lets the base class write, and only then releases a replaced
 * keyring entry or starts a move into the keyring. Seeding writes the missing default lists in one
 * transaction.
 */
#include "options/SyncOptions.h"

#include "core/IniFile.h"
#include "options/SecretProperties.h"
#include "platform/secrets/SecretStore.h"
#include "resources/Resources.h"

#include <QScopedValueRollback>

using namespace quorvel::resources;

using namespace quorvel::core;

namespace quorvel::options {

using platform::Registry;

void TProxyOptions::SetDefaults()
{
    UseProxy = false;
    SocksVersion = svSocks5;
    Host.clear();
    Port = 1080;
    SocksAuthentication = saNoAuthentication;
    Username.clear();
    Password.clear();
    // An empty Password is saved as m_unopened, so without this a save after a reset would write
    // the old unopened form back.
    m_unopened.clear();
    m_unopenedReason.clear();
}

// The base class loads with Notify off because Password is still the stored form at that point;
// Changed() follows once it holds plain text or nothing.
LoadResult TProxyOptions::LoadFromRegistry(HKEY RootKey, const QString &Key, bool Notify)
{
    LoadResult result = TZintOptions::LoadFromRegistry(RootKey, Key, false);
    // Password now holds the stored text: a protected form, or plain text where it could
    // not be protected (Load said why).
    m_unopened.clear();
    m_unopenedReason.clear();
    // A new record instead of an overwrite: copies made earlier share the old one, which still
    // describes the value they were copied from.
    m_stored = std::make_shared<StoredPassword>();
    if (platform::isProtectedText(Password)) {
        const platform::Result<QString> plain = platform::userSecretStore()->unprotect(Password);
        if (!plain) {
            m_unopened = Password;
            m_unopenedReason = QStringLiteral("Proxy password at '%1': %2").arg(Key, plain.status().message);
            result.add(m_unopenedReason);
        }
        // Must come before Password is overwritten, since it still holds the form here. If the
        // form did not open, the record stays empty.
        if (plain)
            *m_stored = {Password, *plain};
        Password = plain ? *plain : QString();
    }
    if (Notify)
        Changed();
    return result;
}

SaveResult TProxyOptions::SaveToRegistry(HKEY RootKey, const QString &Key)
{
    const auto key = Registry::current().openKey(RootKey, Key, platform::KEY_READ);
    const auto stored = key ? key->value(QStringLiteral("Password")) : std::nullopt;
    const QString current = stored ? stored->text() : QString();
    const auto secrets = platform::userSecretStore();
    // The background move may have replaced the sealed form since the last save, so its keyring
    // form counts as the same password. The save then keeps that form, and m_stored catches up
    // with it below.
    const bool unchanged = !Password.isEmpty() && Password == m_stored->plain
        && (current == m_stored->form || current == MovedForm(m_stored->form));
    // An empty password needs no key. One that did not open is kept, not wiped: the key
    // file may only have the wrong mode for now, or the keyring be away.
    QString form = Password.isEmpty() ? m_unopened : current;
    if (!Password.isEmpty() && !unchanged) {
        const platform::Result<QString> sealed = secrets->protect(Password);
        if (!sealed)
            return {platform::RegError::Io, QStringLiteral("Proxy password not saved: ") + sealed.status().message};
        form = *sealed;
    }
    // While these two are set, the Password property yields the protected form, which is what the
    // base class reads to write. Both are restored on every return, failures included.
    QScopedValueRollback<QString> storedForm(m_sealed, form);
    QScopedValueRollback<bool> sealing(m_sealing, true);
    const SaveResult st = TZintOptions::SaveToRegistry(RootKey, Key);
    if (!st.ok())
        return st;
    // Compared by keyring entry, not by text: two forms that name the same entry must not cause
    // its removal.
    if (platform::keyringEntry(current) != platform::keyringEntry(form))
        ReleaseReplacedSecret(RootKey, Key, QStringLiteral("Password"), current);
    *m_stored = {form, Password};
    // Only a form sealed just now is moved. The write has to come first, because the move replaces
    // the stored value only where it finds this sealed text.
    if (!Password.isEmpty() && !unchanged)
        MoveSecretToKeyring(RootKey, Key, QStringLiteral("Password"), form, Password);
    return st;
}

bool TProxyOptions::AssignProperties(const TZintOptions &Source)
{
    if (!TZintOptions::AssignProperties(Source))
        return false;
    // These members are not properties, so they are copied by hand. The record is shared, not
    // cloned: a save through either object updates the form that both compare with.
    if (const auto *source = qobject_cast<const TProxyOptions *>(&Source)) {
        m_unopened = source->m_unopened;
        m_unopenedReason = source->m_unopenedReason;
        m_stored = source->m_stored;
    }
    return true;
}

void TSyncAutomationOptions::SetDefaults()
{
    AutoAdjustAtRegularIntervals = false;
    // Six hours, in minutes.
    AutoAdjustIntervalValue = 360;
    AutoAdjustOnStartup = false;
    AutoAdjustOnRASConnection = false;
}

void TSyncEngineOptions::SetDefaults()
{
    ExactTimeSource = etsSNTPServer;
    TimeAdjustMethod = tamDateAndTime;
    LogEvents = true;
}

void TSyncThreadOptions::SetDefaults()
{
    ServerAddress.clear();
    ExactTimeSource = TSyncEngineOptions::etsSNTPServer;
}

void LoadServersFromText(TServersOptions &List, const QByteArray &Text)
{
    const IniFile ini = IniFile::parse(Text);
    bool numeric = false;
    const int count = ini.value(QStringLiteral("Common"), QStringLiteral("Count"), QStringLiteral("0")).toInt(&numeric);
    // Count=2 reads sections "0" and "1"; a negative count adds nothing. A key missing from a
    // section leaves the new server's own value in place.
    for (int i = 0; numeric && i < count; ++i) {
        auto server = TZintOptions::Create<TServerOptions>();
        const QString section = QString::number(i);
        server->Active = ini.boolValue(section, QStringLiteral("Active"), server->Active);
        server->Address = ini.value(section, QStringLiteral("Address"), server->Address);
        server->Location = ini.value(section, QStringLiteral("Location"), server->Location);
        List.Add(std::move(server));
    }
}

void LoadServersFromResource(TServersOptions &List, const QString &ResourceName)
{
    LoadServersFromText(List, resourceText(ResourceName));
}

SaveResult SeedDefaultServerLists(HKEY RootKey, const QString &Key)
{
    Registry &store = Registry::current();
    Registry::Transaction tx(store, Registry::Transaction::Write);
    if (!tx.status().ok())
        return tx.status();
    SaveResult st;
    if (!store.createKey(RootKey, Key, platform::KEY_READ, &st))
        return st;
    auto engine = TZintOptions::CreateAt<TSyncEngineOptions>(RootKey, Key);
    const struct {
        TServersOptions *list;
        const char *resource;
    } seeds[] = {{engine->SNTPServers, "SrvSNTP"}, {engine->TimeServers, "SrvTime"}};
    for (const auto &seed : seeds) {
        // Checked for each list on its own, so an existing SNTP list does not keep a missing Time
        // list from being written.
        if (store.keyExists(RootKey, seed.list->RegistryKey()))
            continue;
        LoadServersFromResource(*seed.list, QLatin1String(seed.resource));
        if (st = seed.list->Save(); !st.ok())
            return st;
    }
    // Reached only when neither list failed; each earlier return leaves the transaction
    // uncommitted.
    return tx.commit();
}

} // namespace quorvel::options
