/*
 * Performs one blocking GET on a curl handle made for the call. The proxy is checked before
 * libcurl is touched, then the options are set and the transfer runs, with curl calling back to
 * store the body and to ask about cancellation. Both callbacks share one Transfer on the caller's
 * stack, whose flag later tells an oversized body from other write errors. A reply counts as a
 * success after both curl's result and the HTTP status pass.
 */
#include "platform/net/HttpFetch.h"

#include "platform/net/CurlSupport.h"

namespace quorvel::platform {

namespace {

struct Transfer {
    const HttpRequest &request;
    QByteArray body;
    bool tooLarge = false;
};

size_t collect(char *data, size_t size, size_t count, void *userData)
{
    auto *t = static_cast<Transfer *>(userData);
    const size_t n = size * count;
    // Checked before appending, so the body never grows past maxBytes; a body of exactly that size
    // is accepted.
    if (t->body.size() + qsizetype(n) > t->request.maxBytes) {
        t->tooLarge = true;
        return 0; // curl ends the transfer with a write error
    }
    t->body.append(data, qsizetype(n));
    return n;
}

int progress(void *userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *t = static_cast<const Transfer *>(userData);
    // A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which failureText words as
    // a cancellation.
    return t->request.cancel && t->request.cancel->load() ? 1 : 0;
}

Status<> checkProxy(const HttpProxy &proxy)
{
    if (!curl::isPlainHost(proxy.host))
        return Status<>::failure(QStringLiteral("invalid HTTP proxy host \"%1\"").arg(proxy.host));
    if (proxy.port < 1 || proxy.port > 65535)
        return Status<>::failure(QStringLiteral("HTTP proxy port %1 is not 1 to 65535").arg(proxy.port));
    return {};
}

QString failureText(const HttpRequest &r, const Transfer &t, CURLcode rc, const char *error)
{
    // Must come first: curl knows this case just as a write error, which would hide the reason.
    if (t.tooLarge)
        return QStringLiteral("%1: the reply is longer than %2 bytes").arg(r.url).arg(r.maxBytes);
    if (rc == CURLE_ABORTED_BY_CALLBACK)
        return QStringLiteral("%1: cancelled").arg(r.url);
    const QString via = r.proxy ? QStringLiteral(" through proxy %1:%2").arg(r.proxy->host).arg(r.proxy->port) : QString();
    return QStringLiteral("%1%2: %3").arg(r.url, via, curl::errorText(rc, error));
}

} // namespace

Result<QByteArray> httpGet(const HttpRequest &request)
{
    if (request.proxy)
        if (Status<> st = checkProxy(*request.proxy); !st.ok())
            return st;
    curl::initOnce();
    curl::Handle handle(curl_easy_init());
    if (!handle)
        return Status<>::failure(QStringLiteral("cannot start libcurl"));
    CURL *c = handle.get();
    Transfer transfer{request, {}};
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url.toUtf8();
    const QByteArray proxyHost = request.proxy ? curl::bracketed(request.proxy->host) : QByteArray();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // An address from the environment must not turn the check into a file read or a mail.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for time-outs, which would not do in a process with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(request.totalTimeout.count()));
    // Statuses of 400 and up fail inside curl_easy_perform; the check after it is left with cases
    // such as 301.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.constData());
    const QByteArray acceptHeader = "Accept: " + request.accept;
    curl_slist *headers = curl_slist_append(nullptr, acceptHeader.constData());
    // curl does not copy the header list, so it has to outlive the transfer.
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(headers, &curl_slist_free_all);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    // Progress calls are off by default; without this the cancel flag would never be looked at.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    // "" is no proxy for the first and no exceptions for the second: only the request decides.
    curl_easy_setopt(c, CURLOPT_PROXY, proxyHost.constData());
    curl_easy_setopt(c, CURLOPT_NOPROXY, "");
    if (request.proxy) {
        // The host option carries no port, and curl would otherwise assume 1080.
        curl_easy_setopt(c, CURLOPT_PROXYPORT, long(request.proxy->port));
        curl_easy_setopt(c, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
    }
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK)
        return Status<>::failure(failureText(request, transfer, rc, error));
    // Redirects are not followed: what they lead to is not the file asked for.
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300)
        return Status<>::failure(QStringLiteral("%1: HTTP status %2").arg(request.url).arg(status));
    return std::move(transfer.body);
}

} // namespace quorvel::platform
