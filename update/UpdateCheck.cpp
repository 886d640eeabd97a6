/*
 * Fetches a short text from the update server, compares the build number in it with this program's
 * and words the outcome as a message. CheckForUpdates does all of it in the calling thread and
 * blocks until the fetch ends. TUpdateCheck runs just the fetch on a worker and queues the reply
 * back to its own thread, where the message is made and finished is emitted, so that thread needs
 * a running event loop. Both ways build the request and read the reply with the same functions.
 */
#include "update/UpdateCheck.h"

#include "strings/Localization.h"
#include "update/LogCategory.h"

#include <QMetaObject>

namespace quorvel::update {

namespace {

// Bounded so that a silent or endless server ends the check as a failure, never a hang.
constexpr std::chrono::milliseconds kConnectTimeout{10000};
constexpr std::chrono::milliseconds kTotalTimeout{30000};
// The file is a few lines; anything much longer is not it.
constexpr qsizetype kMaxReplyBytes = 64 * 1024;

QString withoutTrailingSlashes(QString address)
{
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString newerVersionText(const UpdateInfo &info)
{
    QString text = strings::FormatLocalized(kTextNewVersion, info.version);
    for (const QString &line : info.notes)
        text += line + QLatin1Char('\n');
    return text + strings::FormatLocalized(kTextUpgradeAsk);
}

} // namespace

bool updateCheckBuiltIn() { return QUORVEL_UPDATE_CHECK; }

QString updateServer()
{
    const QString fromEnvironment = qEnvironmentVariable("QUORVEL_UPDATE_SERVER");
    // An empty variable counts as unset. The slashes go because the address builders below add
    // their own: "host//" becomes "host" and then "host/download/".
    return withoutTrailingSlashes(fromEnvironment.isEmpty() ? QStringLiteral(QUORVEL_UPDATE_SERVER) : fromEnvironment);
}

QString updateInfoUrl(const QString &server) { return server + QStringLiteral("/updateinfo2.txt"); }

QString downloadPageUrl(const QString &server) { return server + QStringLiteral("/download/"); }

UpdateInfo parseUpdateInfo(const QByteArray &reply)
{
    QStringList lines = QString::fromUtf8(reply).split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // The break that ends the last line starts no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    UpdateInfo info;
    if (lines.size() < 2)
        return info;
    info.complete = true;
    bool isNumber = false;
    const int build = lines[0].trimmed().toInt(&isNumber, 10);
    // Text that is no number, or one too large for an int, gives build 0.
    info.build = isNumber ? build : 0;
    info.version = lines[1];
    info.notes = lines.mid(2);
    return info;
}

UpdateMessage updateMessage(const platform::Result<QByteArray> &reply, bool interactive, const QString &server)
{
    UpdateMessage m;
    if (!reply.ok()) {
        qCInfo(lcUpdate).noquote() << "update check:" << reply.status().message;
        if (interactive) {
            m.kind = UpdateMessage::Failed;
            m.text = strings::FormatLocalized(kTextNoInformation);
            m.reason = reply.status().message;
        }
        return m;
    }
    const UpdateInfo info = parseUpdateInfo(*reply);
    if (!info.complete)
        return m;
    if (info.build > BuildNumber) {
        m.kind = UpdateMessage::NewerVersion;
        m.text = newerVersionText(info);
        m.downloadPage = downloadPageUrl(server);
    } else if (interactive) {
        m.kind = UpdateMessage::LatestVersion;
        m.text = strings::FormatLocalized(kTextLatest);
    }
    return m;
}

platform::HttpRequest webRequest(const options::TWebUpdateOptions &options, const QString &url)
{
    platform::HttpRequest r;
    r.url = url;
    if (options.UseHTTPProxy)
        r.proxy = platform::HttpProxy{options.HTTPProxyServer, options.HTTPProxyPort};
    r.connectTimeout = kConnectTimeout;
    r.totalTimeout = kTotalTimeout;
    r.maxBytes = kMaxReplyBytes;
    r.userAgent = QByteArrayLiteral("Quorvel/") + QByteArray::number(BuildNumber);
    return r;
}

platform::HttpRequest updateRequest(const options::TWebUpdateOptions &options, const QString &server)
{
    return webRequest(options, updateInfoUrl(server));
}

UpdateMessage CheckForUpdates(const options::TWebUpdateOptions &options, bool interactive, const std::atomic_bool *cancel)
{
    const QString server = updateServer();
    platform::HttpRequest request = updateRequest(options, server);
    request.cancel = cancel;
    return updateMessage(platform::httpGet(request), interactive, server);
}

TUpdateCheck::TUpdateCheck(QObject *parent) : QObject(parent) {}

TUpdateCheck::~TUpdateCheck()
{
    // Set before the join: the worker's request points at this flag, and without it the join could
    // last as long as the fetch.
    m_cancel = true;
    m_worker.reset(); // joins
}

bool TUpdateCheck::Start(const options::TWebUpdateOptions &options, bool interactive)
{
    if (m_worker) {
        // No second fetch starts while one runs. The flag is read when the reply is delivered, so
        // an interactive call made meanwhile turns a silent check into one that answers the user.
        m_interactive = m_interactive || interactive;
        return false;
    }
    m_cancel = false;
    m_interactive = interactive;
    const QString server = updateServer();
    platform::HttpRequest request = updateRequest(options, server);
    request.cancel = &m_cancel;
    // Only the fetch runs on the worker; the texts are made here, where the table is read.
    m_worker = std::make_unique<std::jthread>([this, request, server] {
        platform::Result<QByteArray> reply = platform::httpGet(request);
        QMetaObject::invokeMethod(
            this, [this, reply = std::move(reply), server] { deliver(updateMessage(reply, m_interactive, server)); },
            Qt::QueuedConnection);
    });
    return true;
}

void TUpdateCheck::deliver(const UpdateMessage &message)
{
    // Runs on this object's thread, as the worker could not join itself. Resetting before the
    // signal lets a slot call Start again.
    m_worker.reset(); // it has posted its last act
    emit finished(message);
}

} // namespace quorvel::update
