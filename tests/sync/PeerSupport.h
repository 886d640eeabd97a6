// Shared by the peer tests: readable results and starting a peer or skipping the test.
#pragma once

#include "sync/TimeQuery.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace quorvel::test {

inline std::string describeResult(const sync::QueryResult &r)
{
    if (r.ok())
        return "offset " + std::to_string(r.sample().offset().count()) + " ns";
    return "failure " + std::to_string(int(r.failure().kind)) + ": " + r.failure().detail.toStdString();
}

inline double offsetSeconds(const sync::QueryResult &r)
{
    return std::chrono::duration<double>(r.sample().offset()).count();
}

// libfaketime's absolute start for a peer, and the offset a client should then measure:
// the start less our clock when the peer was started (a few seconds of slack for start-up).
inline std::chrono::seconds offsetOfFakeStart(const char *startUtc, platform::UtcInstant startedAt)
{
    std::tm tm{};
    strptime(startUtc, "%Y-%m-%d %H:%M:%S", &tm);
    const auto fake = std::chrono::sys_seconds(std::chrono::seconds(timegm(&tm)));
    return std::chrono::duration_cast<std::chrono::seconds>(fake - startedAt);
}

} // namespace quorvel::test

// A peer that cannot start (not installed, not root) skips the test and says why.
#define START_OR_SKIP(peer, ...)                                                                                       \
    if (!(peer).start(__VA_ARGS__))                                                                                    \
    GTEST_SKIP() << "peer did not start: " << (peer).error().toStdString()
