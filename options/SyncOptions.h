// Synchronisation settings: time source, server lists, SOCKS proxy, adjustment, logging
// and automatic starts; the default server lists and their first-start seeding.
#pragma once

#include "options/SettingsKeys.h"
#include "options/ZintOptions.h"

#include <QByteArray>

#include <memory>

namespace quorvel::options {

// The key of the engine's settings below the program's settings root.
inline const QString kSyncEngineKey = SettingsKey(QStringLiteral("SyncEngine"));

class TProxyOptions : public TZintOptions {
    Q_OBJECT
    Q_CLASSINFO("SecretProperties", "Password")
    Q_PROPERTY(bool UseProxy MEMBER UseProxy)
    Q_PROPERTY(TSocksVersion SocksVersion MEMBER SocksVersion)
    Q_PROPERTY(QString Host MEMBER Host)
    Q_PROPERTY(int Port MEMBER Port)
    Q_PROPERTY(TSocksAuthentication SocksAuthentication MEMBER SocksAuthentication)
    Q_PROPERTY(QString Username MEMBER Username)
    // Read through an accessor: while saving, the property yields the protected form.
    Q_PROPERTY(QString Password READ passwordProperty WRITE setPasswordProperty)
public:
    enum TSocksVersion { svNoSocks, svSocks4, svSocks4A, svSocks5 };
    Q_ENUM(TSocksVersion)
    enum TSocksAuthentication { saNoAuthentication, saUsernamePassword };
    Q_ENUM(TSocksAuthentication)

    Q_INVOKABLE TProxyOptions() = default;

    bool UseProxy = false;
    TSocksVersion SocksVersion = svSocks5;
    QString Host;
    int Port = 0;
    TSocksAuthentication SocksAuthentication = saNoAuthentication;
    QString Username;
    QString Password;  // plain text in memory only

    // The password is stored protected for the current user (platform/secrets/SecretStore.h); a
    // plain text met in the store is protected before it is read (SealStoredSecrets). A
    // protected value that cannot be opened leaves Password empty and is a load error;
    // saves keep that stored value until a new password is set, and copies carry why it
    // did not open, so that nothing is sent with an empty password in its place.
    LoadResult LoadFromRegistry(HKEY RootKey, const QString &Key, bool Notify) override;
    // A changed password is stored sealed at once and moves into the desktop's keyring in the
    // background (MoveSecretToKeyring), so that a keyring's prompt never holds up the save; an
    // unchanged one keeps its stored form, the keyring not asked. The keyring entry that the
    // replaced value named is removed in the background. Fails, writing nothing, when the
    // password cannot be sealed.
    [[nodiscard]] SaveResult SaveToRegistry(HKEY RootKey, const QString &Key) override;
    bool AssignProperties(const TZintOptions &Source) override;

    // Why the stored password could not be opened, while no new one is set; else empty.
    QString PasswordProblem() const { return Password.isEmpty() ? m_unopenedReason : QString(); }

protected:
    void SetDefaults() override;

private:
    QString passwordProperty() const { return m_sealing ? m_sealed : Password; }
    void setPasswordProperty(const QString &value) { Password = value; }

    bool m_sealing = false;
    QString m_sealed;
    QString m_unopened;        // the stored protected value that did not open
    QString m_unopenedReason;  // and why
    // The protected form last read or written and its plain text: saving that text again
    // keeps the form without asking the keyring. Copies share it, since they stand for the
    // same stored value (the preferences' edit copy and the live options).
    struct StoredPassword {
        QString form;
        QString plain;
    };
    std::shared_ptr<StoredPassword> m_stored = std::make_shared<StoredPassword>();
};

class TServerOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(bool Active MEMBER Active)
    Q_PROPERTY(QString Address MEMBER Address)
    Q_PROPERTY(QString Location MEMBER Location)
public:
    Q_INVOKABLE TServerOptions() = default;

    bool Active = false;
    QString Address;
    QString Location;
};

// Servers in the order they are tried.
class TServersOptions : public TZintOptionsList {
    Q_OBJECT
public:
    Q_INVOKABLE TServersOptions() { SetItemClass(&TServerOptions::staticMetaObject); }
    TServerOptions *Server(int Index) const { return ItemAs<TServerOptions>(Index); }
};

class TSyncAutomationOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(bool AutoAdjustAtRegularIntervals MEMBER AutoAdjustAtRegularIntervals)
    Q_PROPERTY(ushort AutoAdjustIntervalValue MEMBER AutoAdjustIntervalValue)
    Q_PROPERTY(bool AutoAdjustOnStartup MEMBER AutoAdjustOnStartup)
    Q_PROPERTY(bool AutoAdjustOnRASConnection MEMBER AutoAdjustOnRASConnection)
public:
    Q_INVOKABLE TSyncAutomationOptions() = default;

    bool AutoAdjustAtRegularIntervals = false;
    ushort AutoAdjustIntervalValue = 0;  // minutes
    bool AutoAdjustOnStartup = false;
    bool AutoAdjustOnRASConnection = false;

protected:
    void SetDefaults() override;
};

class TSyncEngineOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(TExactTimeSource ExactTimeSource MEMBER ExactTimeSource)
    Q_PROPERTY(TProxyOptions *ProxyOptions MEMBER ProxyOptions)
    Q_PROPERTY(TServersOptions *SNTPServers MEMBER SNTPServers)
    Q_PROPERTY(TServersOptions *TimeServers MEMBER TimeServers)
    Q_PROPERTY(TServersOptions *LANTimeServers MEMBER LANTimeServers)
    Q_PROPERTY(TTimeAdjustMethod TimeAdjustMethod MEMBER TimeAdjustMethod)
    Q_PROPERTY(bool LogEvents MEMBER LogEvents)
    Q_PROPERTY(TSyncAutomationOptions *AutomationOptions MEMBER AutomationOptions)
public:
    enum TExactTimeSource { etsSNTPServer, etsTimeServer, etsLANTimeServer };
    Q_ENUM(TExactTimeSource)
    enum TTimeAdjustMethod { tamTimeOnly, tamMinutesAndSecondsOnly, tamDateAndTime };
    Q_ENUM(TTimeAdjustMethod)

    Q_INVOKABLE TSyncEngineOptions() = default;

    TExactTimeSource ExactTimeSource = etsSNTPServer;
    TProxyOptions *ProxyOptions = nullptr;
    TServersOptions *SNTPServers = nullptr;
    TServersOptions *TimeServers = nullptr;
    TServersOptions *LANTimeServers = nullptr;
    TTimeAdjustMethod TimeAdjustMethod = tamDateAndTime;
    bool LogEvents = false;
    TSyncAutomationOptions *AutomationOptions = nullptr;

protected:
    void SetDefaults() override;
};

// The work order of one synchronisation thread; copied, never persisted.
class TSyncThreadOptions : public TZintOptions {
    Q_OBJECT
    Q_PROPERTY(QString ServerAddress MEMBER ServerAddress)
    Q_PROPERTY(quorvel::options::TSyncEngineOptions::TExactTimeSource ExactTimeSource MEMBER ExactTimeSource)
    Q_PROPERTY(TProxyOptions *ProxyOptions MEMBER ProxyOptions)
public:
    using TExactTimeSource = TSyncEngineOptions::TExactTimeSource;
    Q_INVOKABLE TSyncThreadOptions() = default;

    QString ServerAddress;
    TExactTimeSource ExactTimeSource = TSyncEngineOptions::etsSNTPServer;
    TProxyOptions *ProxyOptions = nullptr;

protected:
    void SetDefaults() override;
};

// Appends the servers of a server-list text (sections "Common" with "Count", then "0" ..
// "Count-1" with "Active", "Address", "Location"). A missing or malformed "Count" adds
// nothing; a section that is missing gives an inactive server with empty texts.
void LoadServersFromText(TServersOptions &List, const QByteArray &Text);
// The same for a built-in resource ("SrvSNTP", "SrvTime"); throws ResourceError when the
// program lacks it.
void LoadServersFromResource(TServersOptions &List, const QString &ResourceName);

// At first start: writes the default SNTP and Time protocol lists below Key when their
// subkeys are missing. A list the user emptied keeps its subkey and is left alone; the
// LAN list is never seeded.
[[nodiscard]] SaveResult SeedDefaultServerLists(HKEY RootKey = HKEY_CURRENT_USER,
                                                const QString &Key = kSyncEngineKey);

} // namespace quorvel::options
