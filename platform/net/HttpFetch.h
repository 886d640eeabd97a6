// One HTTP GET through libcurl, bounded in time and size, directly or through an HTTP proxy.
#pragma once

#include "platform/Status.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <optional>

namespace quorvel::platform {

struct HttpProxy {
    QString host; // a name or an address literal ("::1" without brackets)
    int port = 0; // 1..65535
};

struct HttpRequest {
    QString url; // http:// or https:// only
    // None: no proxy at all, whatever http_proxy or no_proxy in the environment say, so that
    // the settings alone decide.
    std::optional<HttpProxy> proxy;
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{30000}; // the whole transfer, the connection included
    qsizetype maxBytes = 64 * 1024;                // a longer body is a failure, not cut short
    QByteArray userAgent;
    QByteArray accept = "text/html, */*";
    // When set from another thread, the transfer ends within about a second, as a failure.
    const std::atomic_bool *cancel = nullptr;
};

// The body of a 2xx reply, or why there is none (no connection, a time-out, a status of 300
// or more, a body over maxBytes, cancelled); the message is English and names the URL or
// the proxy. Blocks for at most totalTimeout; safe on any thread.
Result<QByteArray> httpGet(const HttpRequest &request);

} // namespace quorvel::platform
