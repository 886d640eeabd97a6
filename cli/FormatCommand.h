// format's parts that its JSON form (CmdFormatJson.cpp, in quorvelctl-helper, since the
// stored tooltip needs the option objects) shares with the plain one (CmdFormat.cpp).
#pragma once

#include "core/ClockText.h"

#include <QString>
#include <functional>
#include <optional>

namespace quorvel::cli {

// The clock text of one format for one zone (or the computer's own) at any moment.
class ClockTextSource {
public:
    // Without a locale, the process-wide engine; without a zone index (-1), the computer's zone.
    ClockTextSource(QString format, std::optional<platform::LocaleFormatter> locale, int zoneIndex);

    QString text(core::UtcTime utc);
    // Whether the zone shown keeps daylight time at utc.
    bool daylight(core::UtcTime utc);
    core::ClockTextEngine &engine() { return m_ownEngine ? *m_ownEngine : core::defaultClockTextEngine(); }

private:
    // The given zone's rules of the year utc falls in, kept for the year.
    const core::TIME_ZONE_INFORMATION &zoneRules(core::UtcTime utc);

    QString m_format;
    std::optional<core::ClockTextEngine> m_ownEngine;
    int m_zone;
    QString m_zoneKey;
    int m_rulesYear = 0;
    core::TIME_ZONE_INFORMATION m_rules{};
};

// Turns the text shown at a moment into the line printed for it.
using LinePresenter = std::function<QString(ClockTextSource &source, const QString &text, core::UtcTime utc)>;

// format with --json among its options when json is given (which then makes each line).
int runFormatWith(const QStringList &args, const LinePresenter *json);

// The engine's line break, CR LF, is the clipboard's and the drawers'; standard output
// ends lines with LF.
QString withLineFeeds(QString text);

} // namespace quorvel::cli
