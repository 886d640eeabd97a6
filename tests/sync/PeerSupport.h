// Shared by the peer tests: readable results, stated differences, and starting a peer or
// skipping the test.
#pragma once

#include "sync/TimeQuery.h"
#include "tests/support/peers/Peers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

// Readable failures for texts.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace quorvel::test {

inline std::string describeResult(const sync::QueryResult &r)
{
    if (r.ok())
        return "offset " + std::to_string(r.value().offset().count()) + " ns";
    return "failure " + std::to_string(int(r.status().code)) + ": " + r.status().message.toStdString();
}

inline double offsetSeconds(const sync::QueryResult &r)
{
    return std::chrono::duration<double>(r.value().offset()).count();
}

// libfaketime's absolute start for a peer, and the offset a client should then measure:
// the start less our clock when the peer was started (a few seconds of slack for start-up).
inline std::chrono::seconds offsetOfFakeStart(const char *startUtc, core::UtcInstant startedAt)
{
    std::tm tm{};
    strptime(startUtc, "%Y-%m-%d %H:%M:%S", &tm);
    const auto fake = std::chrono::sys_seconds(std::chrono::seconds(timegm(&tm)));
    return std::chrono::duration_cast<std::chrono::seconds>(fake - startedAt);
}

// The seconds that the first "Time Difference = +s.mmm s" line of text states, or NaN.
inline double statedDifference(const QString &text)
{
    static const QRegularExpression re("^Time Difference = ([+-])(\\d+)\\.(\\d{3}) s$",
                                       QRegularExpression::MultilineOption);
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nan("");
    const double v = m.captured(2).toLongLong() + m.captured(3).toInt() / 1000.0;
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

} // namespace quorvel::test

// A peer whose daemon is not installed skips the test and says why; a peer that is there
// but does not start fails it, so that a broken set-up never goes quiet.
#define START_OR_SKIP(peer, ...)                                                                                       \
    if (!(peer).start(__VA_ARGS__)) {                                                                                  \
        if ((peer).unavailable())                                                                                      \
            GTEST_SKIP() << "peer not installed: " << (peer).error().toStdString();                                    \
        FAIL() << "peer did not start: " << (peer).error().toStdString();                                              \
    }                                                                                                                  \
    static_assert(true)

// NTS peers: a test authority made by certtool, and chronyd serving NTS with its certificate.
namespace quorvel::test {

#define MAKE_CERTIFICATES_OR_SKIP(certs)                                                                               \
    if (!(certs).makeAuthority("Quorvel Test Authority")) {                                                            \
        if ((certs).unavailable())                                                                                     \
            GTEST_SKIP() << (certs).error().toStdString();                                                             \
        FAIL() << (certs).error().toStdString();                                                                       \
    }                                                                                                                  \
    static_assert(true)

// chronyd with local stratum 8 serving NTS with the certificate base.crt and key base.key.
inline bool startNts(ChronyPeer &chrony, const QString &base, const QString &ntpServer = {})
{
    chrony.serveNts(base + ".crt", base + ".key", ntpServer);
    return chrony.start(ChronyPeer::Options{});
}

#define START_NTS_OR_SKIP(chrony, ...) START_PEER_OR_SKIP(chrony, startNts(chrony, __VA_ARGS__))

} // namespace quorvel::test
