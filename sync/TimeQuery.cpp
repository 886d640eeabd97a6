#include "sync/TimeQuery.h"

namespace quorvel::sync {

QueryResult queryTimeServer(const TimeQuery &query)
{
    switch (query.protocol) {
    case TimeProtocol::Sntp:
        return querySntp(query.address);
    case TimeProtocol::Time:
        break;
    }
    return queryTimeProtocol(query.address, query.proxy);
}

} // namespace quorvel::sync
