// One SNTP request and the wait for its reply, shared by plain SNTP and NTS: an NTS query
// puts its own checks in front of the SNTP ones.
#pragma once

#include "sync/TimeQuery.h"

#include <functional>
#include <optional>

namespace quorvel::sync {

// What a gate says of a datagram from the server before the SNTP checks: nothing lets it
// through; a failure drops it (the wait goes on, so a forger cannot cut the query short)
// or, when final, ends the query.
struct GateVerdict {
    QueryFailure failure;
    bool final = false;
};
using DatagramGate = std::function<std::optional<GateVerdict>(const QByteArray &datagram)>;

// The request for our transmit timestamp; empty when it cannot be made.
using RequestBuilder = std::function<QByteArray(std::uint64_t transmit)>;

// Sends the request to the first of the addresses that takes a datagram and waits for the
// first reply that passes the gate and the SNTP checks.
QueryResult exchangeSntp(const std::vector<platform::SocketAddress> &addresses, const RequestBuilder &build,
                         const DatagramGate &gate);

} // namespace quorvel::sync
