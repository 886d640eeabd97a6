/*
 * Holds one session per server name in a map, with a single mutex taken by each operation on it.
 * put installs a session and numbers it, take hands out its cookies, and addCookies refills it
 * only while that number still matches.
 */
#include "sync/NtsSessions.h"

namespace quorvel::sync {

NtsSession::~NtsSession()
{
    // fill detaches a shared array first, so destroying a ticket leaves the store's own keys
    // intact.
    c2sKey.fill('\0');
    s2cKey.fill('\0');
}

NtsSessionStore &NtsSessionStore::instance()
{
    // The program's life is what the keys and cookies are kept for.
    static NtsSessionStore store;
    return store;
}

std::optional<NtsTicket> NtsSessionStore::take(const QString &server)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(server);
    if (it == m_sessions.end() || it->second.cookies.empty())
        return std::nullopt;
    NtsSession &s = it->second;
    NtsTicket ticket;
    // Oldest cookie first. With eight held, the ticket reports seven left.
    ticket.cookie = s.cookies.front();
    s.cookies.pop_front();
    ticket.cookiesLeft = int(s.cookies.size());
    ticket.session.c2sKey = s.c2sKey;
    ticket.session.s2cKey = s.s2cKey;
    ticket.session.ntpHost = s.ntpHost;
    ticket.session.ntpPort = s.ntpPort;
    // Lets the caller hand this number back to addCookies with the reply's cookies.
    ticket.session.generation = s.generation;
    return ticket;
}

quint64 NtsSessionStore::put(const QString &server, NtsSession session)
{
    const std::lock_guard lock(m_mutex);
    // Counting starts at 1 across all servers, so the default 0 matches no stored session.
    session.generation = ++m_generations;
    const quint64 generation = session.generation;
    m_sessions[server] = std::move(session);
    return generation;
}

void NtsSessionStore::addCookies(const QString &server, quint64 generation, const std::vector<QByteArray> &cookies)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(server);
    if (it == m_sessions.end() || it->second.generation != generation)
        return;
    for (const QByteArray &c : cookies) {
        // With six held and a limit of eight, only the first two of four new cookies are kept.
        if (int(it->second.cookies.size()) >= kNtsMaxCookies)
            break;
        it->second.cookies.push_back(c);
    }
}

void NtsSessionStore::forget(const QString &server)
{
    const std::lock_guard lock(m_mutex);
    m_sessions.erase(server);
}

quint64 NtsSessionStore::keyEstablishments() const
{
    const std::lock_guard lock(m_mutex);
    // Only put raises this; forget does not lower it.
    return m_generations;
}

int NtsSessionStore::cookieCount(const QString &server) const
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(server);
    return it == m_sessions.end() ? 0 : int(it->second.cookies.size());
}

} // namespace quorvel::sync
