#include "options/SyncOptions.h"

#include "core/IniFile.h"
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
    m_unopened.clear();
    m_unopenedReason.clear();
}

LoadResult TProxyOptions::LoadFromRegistry(HKEY RootKey, const QString &Key, bool Notify)
{
    LoadResult result = TZintOptions::LoadFromRegistry(RootKey, Key, false);
    // Password now holds the stored text: a protected form, or plain text where it could
    // not be protected (Load said why).
    m_unopened.clear();
    m_unopenedReason.clear();
    m_storedForm.clear();
    m_storedPlain.clear();
    if (platform::isProtectedText(Password)) {
        const platform::Result<QString> plain = platform::userSecretStore()->unprotect(Password);
        if (!plain) {
            m_unopened = Password;
            m_unopenedReason = QStringLiteral("Proxy password at '%1': %2").arg(Key, plain.status().message);
            result.add(m_unopenedReason);
        }
        if (plain) {
            m_storedForm = Password;
            m_storedPlain = *plain;
        }
        Password = plain ? *plain : QString();
    }
    if (Notify)
        Changed();
    return result;
}

SaveResult TProxyOptions::SaveToRegistry(HKEY RootKey, const QString &Key)
{
    // The form it replaces: a keyring entry it names is reused.
    const auto key = Registry::current().openKey(RootKey, Key, platform::KEY_READ);
    const auto stored = key ? key->value(QStringLiteral("Password")) : std::nullopt;
    const QString current = stored ? stored->text() : QString();
    const auto secrets = platform::userSecretStore();
    // An empty password needs no key. One that did not open is kept, not wiped: the key
    // file may only have the wrong mode for now, or the keyring be away.
    QString sealed = Password.isEmpty() ? m_unopened : QString();
    if (!Password.isEmpty() && Password == m_storedPlain && current == m_storedForm) {
        sealed = current;  // unchanged: the keyring is not asked again
    } else if (!Password.isEmpty()) {
        const platform::Result<QString> p = secrets->protect(Password, current);
        if (!p)
            return {platform::RegError::Io, QStringLiteral("Proxy password not saved: ") + p.status().message};
        sealed = *p;
    } else if (sealed.isEmpty()) {
        if (const platform::Status<> released = secrets->release(current); !released)
            return {platform::RegError::Io, QStringLiteral("Proxy password not cleared: ") + released.message};
    }
    QScopedValueRollback<QString> sealedForm(m_sealed, sealed);
    QScopedValueRollback<bool> sealing(m_sealing, true);
    const SaveResult st = TZintOptions::SaveToRegistry(RootKey, Key);
    if (!st.ok() && platform::keyringEntry(sealed) != platform::keyringEntry(current))
        platform::releaseUnnamed(*secrets, sealed);
    if (st.ok() && !Password.isEmpty()) {
        m_storedForm = sealed;
        m_storedPlain = Password;
    }
    return st;
}

bool TProxyOptions::AssignProperties(const TZintOptions &Source)
{
    if (!TZintOptions::AssignProperties(Source))
        return false;
    if (const auto *source = qobject_cast<const TProxyOptions *>(&Source)) {
        m_unopened = source->m_unopened;
        m_unopenedReason = source->m_unopenedReason;
        m_storedForm = source->m_storedForm;
        m_storedPlain = source->m_storedPlain;
    }
    return true;
}

void TSyncAutomationOptions::SetDefaults()
{
    AutoAdjustAtRegularIntervals = false;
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
        if (store.keyExists(RootKey, seed.list->RegistryKey()))
            continue;
        LoadServersFromResource(*seed.list, QLatin1String(seed.resource));
        if (st = seed.list->Save(); !st.ok())
            return st;
    }
    return tx.commit();
}

} // namespace quorvel::options
