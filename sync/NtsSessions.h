// What NTS keeps per key-establishment server for the program's life, in memory only: the
// two session keys, unused cookies (at most eight, each given out once) and where to send
// the NTP requests. Never written anywhere.
#pragma once

#include "sync/NtsKeyEstablishment.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <map>
#include <mutex>
#include <optional>

namespace quorvel::sync {

struct NtsSession {
    QByteArray c2sKey;
    QByteArray s2cKey;
    std::deque<QByteArray> cookies;
    QString ntpHost;
    quint16 ntpPort = 0;
    quint64 generation = 0; // tells the session a cookie came from after a new establishment

    NtsSession() = default;
    NtsSession(const NtsSession &) = default;
    NtsSession &operator=(const NtsSession &) = default;
    ~NtsSession(); // wipes the keys
};

// One cookie taken from a session, with what the query needs beside it.
struct NtsTicket {
    NtsSession session; // its cookies: none; the keys and the NTP server
    QByteArray cookie;
    int cookiesLeft = 0;
};

class NtsSessionStore {
public:
    // The program's store.
    static NtsSessionStore &instance();

    // A cookie of the server's session, removed from it; nothing when none is left.
    std::optional<NtsTicket> take(const QString &server);
    // Keeps a new session for the server (the previous one goes) and returns its generation.
    quint64 put(const QString &server, NtsSession session);
    // Adds the cookies an authenticated reply brought, up to kNtsMaxCookies, when the session
    // they belong to is still the server's.
    void addCookies(const QString &server, quint64 generation, const std::vector<QByteArray> &cookies);
    // Drops the server's session (its cookies were refused).
    void forget(const QString &server);
    // How many key establishments completed in this program: tests count them.
    quint64 keyEstablishments() const;
    // Unused cookies kept for the server.
    int cookieCount(const QString &server) const;

private:
    mutable std::mutex m_mutex;
    std::map<QString, NtsSession> m_sessions;
    quint64 m_generations = 0;
};

} // namespace quorvel::sync
