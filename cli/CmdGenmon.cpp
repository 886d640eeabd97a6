// quorvelctl genmon, the part a poll runs in quorvelctl: the XML kept from the poll before,
// while its texts and the settings stay as they were; else the helper draws anew.
#include "cli/Commands.h"
#include "cli/Genmon.h"

#include <chrono>

namespace quorvel::cli {

int runGenmon(const QStringList &args)
{
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        out(QString::fromLatin1(kGenmonUsage));
        return 0;
    }
    const platform::Result<GenmonRequest> request = parseGenmonArguments(args);
    if (!request)
        return usageError(request.status().message);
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
