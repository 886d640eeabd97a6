/*
 * Hands a query to its protocol's function and returns that result unchanged; only NTS gets the
 * QUORVEL_NTS_CA authority file, and only the Time protocol gets the proxy.
 */
#include "sync/TimeQuery.h"

#include "platform/system/Environment.h"

namespace quorvel::sync {

QueryResult queryTimeServer(const TimeQuery &query)
{
    switch (query.protocol) {
    case TimeProtocol::Sntp:
        return querySntp(query.address);
    case TimeProtocol::Nts:
        return queryNts(query.address,
                        platform::environmentVariable(QStringLiteral("QUORVEL_NTS_CA")).value_or(QString()));
    case TimeProtocol::Time:
        break;
    }
    return queryTimeProtocol(query.address, query.proxy);
}

} // namespace quorvel::sync
