// quorvelctl genmon, the part quorvelctl-helper runs: draws the stored tray clock, writes the
// picture and the state beside it, and prints genmon's XML: the picture, the stored
// tooltip's text, and a click that asks the program for its click action.
#include "cli/Commands.h"
#include "cli/FormatCommand.h"
#include "cli/Genmon.h"
#include "cli/Pictures.h"
#include "cli/StoredSettings.h"
#include "core/FormatElements.h"
#include "options/TextElementOptions.h"
#include "platform/store/Registry.h"

#include <algorithm>
#include <chrono>

namespace quorvel::cli {

namespace {

// Text inside <tool> is Pango markup.
QString markupEscaped(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

// Every format the picture and the tooltip show, visible or not.
QStringList shownFormats(const options::TTrayClockLayoutOptions &layout, const options::TTextElementOptions &tooltip)
{
    QStringList formats{layout.DefaultClock->FormatString};
    for (int i = 0; i < layout.Clocks->Count(); ++i)
        formats << layout.Clocks->Clock(i)->FormatString;
    for (const options::TTextItemOptions *item : tooltip.ShownItems())
        formats << item->FormatString;
    return formats;
}

// The end of the second, or of the minute when no format changes faster: the texts hold
// until then.
qint64 holdsUntilMs(core::UtcTime at, const QStringList &formats)
{
    const bool seconds = std::any_of(formats.begin(), formats.end(), [](const QString &f) {
        return core::FormatChangeInterval(f) == core::ChangeInterval::EverySecond;
    });
    const qint64 step = seconds ? 1000 : 60000;
    using namespace std::chrono;
    const qint64 ms = duration_cast<milliseconds>(core::utcInstantOf(at).time_since_epoch()).count();
    return (ms / step + 1) * step;
}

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

} // namespace

int runGenmonDraw(const QStringList &args)
{
    int status = 0;
    const std::optional<GenmonRequest> request = genmonRequest(args, &status);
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
    const QString xml = QStringLiteral("<img>%1</img><tool>%2</tool><click>quorvelctl action --start CLICK</click>\n")
                            .arg(files->picture(), markupEscaped(withLineFeeds(options::ComposeTextElement(tooltip, at))));
    const QByteArray bytes = xml.toUtf8();
    if (!request->at)
        if (const platform::Status<> kept = files->keep(bytes, holdsUntilMs(at, shownFormats(tray->layout(), tooltip)), fingerprint); !kept)
            err(QStringLiteral("quorvelctl: %1; the next poll draws again\n").arg(kept.message));
    outBytes(bytes);
    return 0;
}

} // namespace quorvel::cli
