// quorvelctl format --json: waybar's custom-module object, {"text", "tooltip", "class"},
// with the tooltip the program shows (the stored tooltip schema's composed text). It runs
// in quorvelctl-helper, since reading option objects links the store's secrets.
#include "cli/Commands.h"
#include "cli/FormatCommand.h"
#include "cli/StoredSettings.h"
#include "options/TextElementOptions.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quorvel::cli {

int runFormatJson(const QStringList &args)
{
    QString error;
    const auto tooltip = loadSchema<options::TTextElementSchema>(QStringLiteral("TrayClock\\TooltipSchema"), error);
    if (!error.isEmpty()) {
        const platform::Registry *store = platform::Registry::currentIfExists();
        err(QStringLiteral("quorvelctl: %1\n").arg(store && !store->status().ok() ? store->status().message : error));
        return 1;
    }
    const options::TTextElementOptions &element = *tooltip->CurrentAs<options::TTextElementOptions>();
    const LinePresenter json = [&](ClockTextSource &source, const QString &text, core::UtcTime utc) {
        const QJsonObject o{
            {QStringLiteral("text"), withLineFeeds(text)},
            {QStringLiteral("tooltip"), withLineFeeds(options::ComposeTextElement(element, utc))},
            {QStringLiteral("class"), source.daylight(utc) ? QStringLiteral("daylight") : QStringLiteral("standard")},
        };
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    };
    return runFormatWith(args, &json);
}

} // namespace quorvel::cli
