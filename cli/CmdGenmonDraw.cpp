// quorvelctl genmon and tint2, the part quorvelctl-helper runs: draws the stored tray clock,
// writes the picture and the state beside it, and prints the panel's output: the picture,
// the stored tooltip's text, and (genmon) a click that asks the program for its click action.
#include "cli/Commands.h"
#include "cli/Genmon.h"
#include "cli/Pictures.h"
#include "cli/StoredSettings.h"
#include "platform/store/Registry.h"

namespace quorvel::cli {

namespace {

int failed(const QString &message, int status)
{
    err(QStringLiteral("quorvelctl: %1\n").arg(message));
    return status;
}

// A damaged store is a store error (status 1), named as every store reader names it.
int settingsFailed(const QString &message)
{
    const platform::Registry *store = platform::Registry::currentIfExists();
    return store && !store->status().ok() ? failed(store->status().message, 1) : failed(message, 1);
}

int runPanelDraw(PanelMode mode, const QStringList &args)
{
    int status = 0;
    const std::optional<GenmonRequest> request = genmonRequest(mode, args, &status);
    if (!request)
        return status;
    const platform::Result<GenmonFiles> files = GenmonFiles::open(*request);
    if (!files)
        return failed(files.status().message, 1);
    const QByteArray fingerprint = GenmonFiles::fingerprint();
    const core::UtcTime at = request->at.value_or(core::currentUtcTime());

    const platform::Result<StoredTrayClock> tray = loadStoredTrayClock();
    if (!tray)
        return settingsFailed(tray.status().message);
    QString error;
    const auto tooltipSchema = loadSchema<options::TTextElementSchema>(QStringLiteral("TrayClock\\TooltipSchema"), error);
    if (!error.isEmpty())
        return settingsFailed(error);
    const options::TTextElementOptions &tooltip = *tooltipSchema->CurrentAs<options::TTextElementOptions>();

    const Picture picture = drawTrayClock(*tray, at, std::nullopt, request->height);
    if (!picture)
        return failed(picture.status().message, 2);
    if (const platform::Status<> written = writePng(*picture, files->picture()); !written)
        return failed(written.message, 2);
    const QByteArray text = trayclock::panelTooltip(tooltip, at).toUtf8();
    if (!request->at)
        if (const platform::Status<> kept =
                files->keep(text, trayclock::panelTextsHold(tray->layout(), tooltip, at).untilMs, fingerprint); !kept)
            err(QStringLiteral("quorvelctl: %1; the next poll draws again\n").arg(kept.message));
    printPanelOutput(mode, files->picture(), text);
    return 0;
}

} // namespace

int runGenmonDraw(const QStringList &args) { return runPanelDraw(PanelMode::Genmon, args); }
int runTint2Draw(const QStringList &args) { return runPanelDraw(PanelMode::Tint2, args); }

} // namespace quorvel::cli
