// quorvelctl genmon, the part a poll runs in quorvelctl: the XML kept from the poll before,
// while its texts and the settings stay as they were; else the helper draws anew.
#include "cli/Commands.h"
#include "cli/Genmon.h"

#include <chrono>

namespace quorvel::cli {

int runGenmon(const QStringList &args)
{
    int status = 0;
    const std::optional<GenmonRequest> request = genmonRequest(args, &status);
    if (!request)
        return status;
    if (request->at)
        throw HandToHelper{};
    const platform::Result<GenmonFiles> files = GenmonFiles::open(*request);
    if (!files) {
        err(QStringLiteral("quorvelctl: %1\n").arg(files.status().message));
        return 1;
    }
    using namespace std::chrono;
    const qint64 now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::optional<QByteArray> xml = files->current(now);
    if (!xml)
        throw HandToHelper{};
    outBytes(*xml);
    return 0;
}

} // namespace quorvel::cli
