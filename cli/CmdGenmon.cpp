// quorvelctl genmon and tint2, the part a poll runs in quorvelctl: what the running program
// prepared, else the picture kept from the poll before while its texts and the settings stay
// as they were; else the helper draws anew.
#include "cli/Commands.h"
#include "cli/Genmon.h"

#include <chrono>

namespace quorvel::cli {

namespace {

int runPanelPoll(PanelMode mode, const QStringList &args)
{
    int status = 0;
    const std::optional<GenmonRequest> request = genmonRequest(mode, args, &status);
    if (!request)
        return status;
    if (request->at)
        throw HandToHelper{};
    if (printPrepared(*request))
        return 0;
    const platform::Result<GenmonFiles> files = GenmonFiles::open(*request);
    if (!files) {
        err(QStringLiteral("quorvelctl: %1\n").arg(files.status().message));
        return 1;
    }
    using namespace std::chrono;
    const qint64 now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::optional<QByteArray> tooltip = files->current(now);
    if (!tooltip)
        throw HandToHelper{};
    printPanelOutput(mode, files->picture(), *tooltip);
    return 0;
}

} // namespace

int runGenmon(const QStringList &args) { return runPanelPoll(PanelMode::Genmon, args); }
int runTint2(const QStringList &args) { return runPanelPoll(PanelMode::Tint2, args); }

} // namespace quorvel::cli
