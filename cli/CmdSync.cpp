// quorvelctl sync query|now: one engine run on the stored settings (or on servers given
// here), printing each event text as the engine reports it.
#include "cli/Args.h"
#include "cli/Commands.h"
#include "options/ProgramOptions.h"
#include "options/SettingsKeys.h"
#include "options/SyncOptions.h"
#include "platform/system/Environment.h"
#include "platform/store/Registry.h"
#include "strings/Localization.h"
#include "sync/Difference.h"
#include "sync/ServerAddress.h"
#include "sync/TimeSyncEngine.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdio>
#include <optional>
using namespace quorvel::core;

namespace quorvel::cli {

namespace {

using options::TProxyOptions;
using options::TSyncEngineOptions;
using options::TZintOptions;
using platform::HKEY_CURRENT_USER;

const char kUsage[] =
    "Usage: quorvelctl sync query|now [--source sntp|time|lan] [--server ADDRESS]... [--proxy URL]\n"
    "                                 [--verbose]\n"
    "Runs one synchronisation on the stored settings and prints each event, one a line.\n"
    "  query   asks the servers only; exit status 0 when a difference was found, 1 when\n"
    "          no server answered\n"
    "  now     also sets the clock by the stored adjust method; exit status 3 when the\n"
    "          clock could not be set\n"
    "  --source   the time source to use instead of the stored one\n"
    "  --server   ask these servers (all active) instead of the source's stored list;\n"
    "             \"host\", \"host:port\", \"[v6]:port\" or a bare IPv6 address; for SNTP\n"
    "             also nts://HOST[:PORT], an NTS server (key establishment on port 4460\n"
    "             unless given), whose replies are authenticated; QUORVEL_NTS_CA=FILE adds\n"
    "             a certificate authority to the system's for it\n"
    "  --proxy    socks4://, socks4a:// or socks5:// [USER@]HOST[:PORT] for the Time\n"
    "             protocol (port 1080 unless given); the password comes from the\n"
    "             environment variable QUORVEL_PROXY_PASSWORD, never from the command line\n"
    "  --verbose  after each server is asked, one line more on standard output, in English\n"
    "             and in order with the events: its address and protocol, then its offset,\n"
    "             round-trip delay (seconds, to the microsecond) and, for SNTP and NTS,\n"
    "             stratum; or why it was not used; for NTS also the key establishment\n"
    "             and whether the reply was authenticated\n"
    "Nothing is saved.\n";

constexpr int kNoAnswer = 1;
constexpr int kClockNotSet = 3;

const QString kProgramKey = options::SettingsKey(QStringLiteral("Program"));

struct ProxySetting {
    TProxyOptions::TSocksVersion version = TProxyOptions::svSocks5;
    QString host;
    int port = 1080;
    QString username; // empty: no authentication
};

struct SyncRequest {
    bool adjust = false;
    bool verbose = false;
    std::optional<TSyncEngineOptions::TExactTimeSource> source;
    QStringList servers;
    std::optional<ProxySetting> proxy;
};

std::optional<TSyncEngineOptions::TExactTimeSource> sourceNamed(const QString &name)
{
    if (name == QLatin1String("sntp"))
        return TSyncEngineOptions::etsSNTPServer;
    if (name == QLatin1String("time"))
        return TSyncEngineOptions::etsTimeServer;
    if (name == QLatin1String("lan"))
        return TSyncEngineOptions::etsLANTimeServer;
    return std::nullopt;
}

// "socks5://user@host:port". Errors never quote the text: it may hold a password.
platform::Result<ProxySetting> parseProxy(const QString &url)
{
    static const struct {
        const char *scheme;
        TProxyOptions::TSocksVersion version;
    } schemes[] = {{"socks4://", TProxyOptions::svSocks4},
                   {"socks4a://", TProxyOptions::svSocks4A},
                   {"socks5://", TProxyOptions::svSocks5}};
    ProxySetting p;
    QString rest;
    for (const auto &s : schemes) {
        if (url.startsWith(QLatin1String(s.scheme), Qt::CaseInsensitive)) {
            p.version = s.version;
            rest = url.mid(qsizetype(qstrlen(s.scheme)));
            break;
        }
    }
    if (rest.isEmpty())
        return platform::Status<>::failure(
            QStringLiteral("--proxy needs socks4://, socks4a:// or socks5:// with a host"));
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    const qsizetype at = rest.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QString user = rest.left(at);
        if (user.contains(QLatin1Char(':')))
            return platform::Status<>::failure(
                QStringLiteral("--proxy must not carry a password; set QUORVEL_PROXY_PASSWORD instead"));
        p.username = QUrl::fromPercentEncoding(user.toUtf8());
        rest = rest.mid(at + 1);
    }
    QString port;
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0)
            return platform::Status<>::failure(QStringLiteral("--proxy: unclosed '[' in the host"));
        p.host = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(QLatin1Char(':')))
            return platform::Status<>::failure(QStringLiteral("--proxy: text after the host"));
        if (!after.isEmpty())
            port = after.mid(1);
    } else {
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        p.host = colon < 0 ? rest : rest.left(colon);
        if (colon >= 0)
            port = rest.mid(colon + 1);
        if (port.contains(QLatin1Char(':')))
            return platform::Status<>::failure(
                QStringLiteral("--proxy: write an IPv6 host in brackets, [::1]:1080"));
    }
    if (p.host.isEmpty() || p.host.contains(QLatin1Char('/')))
        return platform::Status<>::failure(QStringLiteral("--proxy needs a host"));
    if (!port.isNull()) {
        bool ok = false;
        p.port = port.toInt(&ok, 10);
        if (!ok || p.port < 1 || p.port > 65535 || !port.front().isDigit())
            return platform::Status<>::failure(QStringLiteral("--proxy: the port must be 1 to 65535"));
    }
    return p;
}

// Fills request from the arguments after "sync"; returns 0, or the usage error's status.
int parseArguments(const QStringList &args, SyncRequest *request, bool *help)
{
    if (args.isEmpty())
        return usageError(QStringLiteral("sync needs 'query' or 'now'"));
    if (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        *help = true;
        return 0;
    }
    if (args[0] != QLatin1String("query") && args[0] != QLatin1String("now"))
        return usageError(QStringLiteral("unknown sync command '%1'").arg(platform::visibleText(args[0])));
    request->adjust = args[0] == QLatin1String("now");
    ArgReader reader(args.mid(1));
    while (!reader.atEnd()) {
        const QString a = reader.next();
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            *help = true;
            return 0;
        }
        if (a == QLatin1String("--verbose")) {
            if (const QString e = reader.flagWithValue(a); !e.isEmpty())
                return usageError(e);
            request->verbose = true;
            continue;
        }
        // Only the name is echoed: "--proxy=socks5://user:secret@host" must not reach stderr whole.
        if (!reader.isOption())
            return usageError(QStringLiteral("sync takes no argument '%1'").arg(platform::visibleText(a)));
        if (a != QLatin1String("--source") && a != QLatin1String("--server") && a != QLatin1String("--proxy"))
            return usageError(QStringLiteral("unknown option '%1'").arg(platform::visibleText(a)));
        const platform::Result<QString> v = reader.value(a);
        if (!v)
            return usageError(v.status().message);
        const QString &value = *v;
        if (a == QLatin1String("--source")) {
            if (!(request->source = sourceNamed(value)))
                return usageError(QStringLiteral("--source must be sntp, time or lan"));
        } else if (a == QLatin1String("--server")) {
            // Checked here, with the port of either protocol: a malformed address is the
            // caller's mistake, never a server that did not answer.
            const bool nts = sync::isNtsAddress(value);
            if (nts ? !sync::parseNtsAddress(value, sync::kNtsKePort) : !sync::parseServerAddress(value, sync::kSntpPort))
                return usageError(QStringLiteral("--server '%1' is not an address (host, host:port, [v6]:port, a bare IPv6 address or nts://HOST[:PORT]; ports 1 to 65535)")
                                      .arg(platform::visibleText(value)));
            request->servers << value;
        } else {
            const platform::Result<ProxySetting> proxy = parseProxy(value);
            if (!proxy)
                return usageError(proxy.status().message);
            request->proxy = *proxy;
        }
    }
    return 0;
}

void warnAbout(const options::LoadResult &loaded)
{
    for (const QString &e : loaded.messages)
        err(QStringLiteral("quorvelctl: settings: %1\n").arg(e));
}

void loadLanguage()
{
    auto program = TZintOptions::CreateAt<options::TProgramOptions>(HKEY_CURRENT_USER, kProgramKey);
    warnAbout(program->Load());
    if (!program->LanguageFile.isEmpty())
        for (const QString &problem : strings::LoadLanguageFile(strings::LanguageFilePath(program->LanguageFile)).messages)
            err(QStringLiteral("quorvelctl: %1\n").arg(problem));
}

// The stored settings; a list the program never seeded is its built-in default, in memory.
std::unique_ptr<TSyncEngineOptions> storedSettings()
{
    auto o = TZintOptions::CreateAt<TSyncEngineOptions>(HKEY_CURRENT_USER, options::kSyncEngineKey);
    warnAbout(o->Load());
    const struct {
        options::TServersOptions *list;
        const char *resource;
    } defaults[] = {{o->SNTPServers, "SrvSNTP"}, {o->TimeServers, "SrvTime"}};
    for (const auto &d : defaults)
        if (!platform::Registry::current().keyExists(HKEY_CURRENT_USER, d.list->RegistryKey()))
            options::LoadServersFromResource(*d.list, QLatin1String(d.resource));
    return o;
}

void apply(const SyncRequest &request, TSyncEngineOptions &o)
{
    if (request.source)
        o.ExactTimeSource = *request.source;
    if (!request.servers.isEmpty()) {
        options::TServersOptions *list = sync::serversOf(o);
        list->Clear();
        for (const QString &address : request.servers) {
            auto server = TZintOptions::Create<options::TServerOptions>();
            server->Active = true;
            server->Address = address;
            list->Add(std::move(server));
        }
    }
    if (request.proxy) {
        TProxyOptions &p = *o.ProxyOptions;
        p.ResetToDefaults();  // the command line's proxy, not a stored password that did not open
        p.UseProxy = true;
        p.SocksVersion = request.proxy->version;
        p.Host = request.proxy->host;
        p.Port = request.proxy->port;
        const bool auth = !request.proxy->username.isEmpty();
        p.SocksAuthentication = auth ? TProxyOptions::saUsernamePassword : TProxyOptions::saNoAuthentication;
        p.Username = request.proxy->username;
        p.Password = auth ? platform::environmentVariable(QStringLiteral("QUORVEL_PROXY_PASSWORD")).value_or(QString())
                          : QString();
    }
}

QString protocolName(sync::TimeProtocol protocol)
{
    switch (protocol) {
    case sync::TimeProtocol::Sntp:
        return QStringLiteral("SNTP");
    case sync::TimeProtocol::Nts:
        return QStringLiteral("NTS");
    case sync::TimeProtocol::Time:
        break;
    }
    return QStringLiteral("Time protocol");
}

// "ADDRESS (SNTP): offset 1.250000 s, delay 0.012000 s, stratum 2", "ADDRESS (NTS):
// authenticated, offset ...", or "ADDRESS (Time protocol): not used: why"; an NTS query that
// made a key establishment says so on a line before.
QString queryLine(const sync::QueryReport &report)
{
    const QString head = QStringLiteral("%1 (%2): ").arg(report.server, protocolName(report.protocol));
    if (!report.result)
        return head + QStringLiteral("not used: ") + report.result.status().message;
    const sync::TimeSample &sample = *report.result;
    QString line;
    if (!sample.keyEstablishment.isEmpty())
        line = head + sample.keyEstablishment + QLatin1Char('\n');
    line += head;
    if (sample.authenticated)
        line += QStringLiteral("authenticated, ");
    line += QStringLiteral("offset %1 s, delay %2 s")
                .arg(sync::microsecondsText(sample.offset()), sync::microsecondsText(sample.roundTripDelay));
    if (sample.stratum)
        line += QStringLiteral(", stratum %1").arg(*sample.stratum);
    return line;
}

void printLine(const QString &text)
{
    out(text + QLatin1Char('\n'));
    std::fflush(stdout);
}

int runEngine(TSyncEngineOptions &o, bool adjust, bool verbose)
{
    sync::TTimeSyncEngine engine;
    engine.SetOptions(&o);
    engine.OnMessage = printLine;
    if (verbose)
        engine.OnQuery = [](const sync::QueryReport &report) { printLine(queryLine(report)); };
    QObject::connect(&engine, &sync::TTimeSyncEngine::RunEnded, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    engine.Start(adjust);
    if (engine.Busy())
        QCoreApplication::exec();
    if (engine.TimeDifference() == 0)
        return kNoAnswer;
    return adjust && engine.HasResult() ? kClockNotSet : 0;
}

} // namespace

int runSync(const QStringList &args)
{
    SyncRequest request;
    bool help = false;
    if (const int status = parseArguments(args, &request, &help); status != 0 || help) {
        if (help)
            out(QString::fromLatin1(kUsage));
        return status;
    }
    strings::InitDefaultStrings();
    loadLanguage();
    auto settings = storedSettings();
    apply(request, *settings);
    if (request.proxy && settings->ExactTimeSource == TSyncEngineOptions::etsSNTPServer) {
        strings::FreeStrings();
        return usageError(QStringLiteral("--proxy serves the Time protocol only: add --source time or lan"));
    }
    const int status = runEngine(*settings, request.adjust, request.verbose);
    strings::FreeStrings();
    return status;
}

} // namespace quorvel::cli
