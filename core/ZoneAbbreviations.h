// The built-in table of time-zone abbreviations (standard and daylight) by zone key name.
#pragma once

#include <QString>
#include <optional>

namespace quorvel::core {

struct ZoneAbbreviation {
    QStringView standard;
    QStringView daylight;  // empty when the zone has no daylight abbreviation
};

// Exact, case-sensitive lookup; nothing for a key that is not in the table.
std::optional<ZoneAbbreviation> FindZoneAbbreviation(const QString &keyName);

} // namespace quorvel::core
