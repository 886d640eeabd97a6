// quorvelctl settings init, in quorvelctl-helper: the settings set up as at the program's
// start (default time servers seeded, an earlier product's settings moved, secrets sealed)
// and freed again. That takes the whole settings root, engine included, which quorvelctl
// does not link; every other settings command is CmdSettings.cpp's.
#include "cli/Commands.h"

#include "settings/SettingsRoot.h"

namespace quorvel::cli {

int runSettings(const QStringList &args);

int runSettingsInHelper(const QStringList &args)
{
    if (args != QStringList{QStringLiteral("init")})
        return runSettings(args);
    const settings::InitReport report = settings::InitializeSettings();
    errReport(report);
    settings::FinalizeSettings();
    return report.ok() ? 0 : 1;
}

} // namespace quorvel::cli
