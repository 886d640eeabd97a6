// What the libcurl users of this folder share: one global initialisation, owning handles,
// and the host checks that keep our text from changing the meaning of a URL.
#pragma once

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

#include <memory>

namespace quorvel::platform::curl {

// curl_global_init, once per process, before the first handle.
void initOnce();

struct Deleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
    void operator()(CURLU *u) const { curl_url_cleanup(u); }
};
using Handle = std::unique_ptr<CURL, Deleter>;
using Url = std::unique_ptr<CURLU, Deleter>;

bool isIpv6Literal(const QString &host);
// A host name or address literal that cannot change the meaning of the text it is put in.
bool isPlainHost(const QString &host);
// An IPv6 literal in brackets, as a URL or proxy option takes it; other hosts as they are.
QByteArray bracketed(const QString &host);

// The message of a failed transfer: curl's own detail when it gave one.
QString errorText(CURLcode code, const char *errorBuffer);

} // namespace quorvel::platform::curl
