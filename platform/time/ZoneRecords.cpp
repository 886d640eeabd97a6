/*
 * Converts the fixed 32-unit name fields of the zone records to and from QString.
 */
#include "platform/time/ZoneRecords.h"

#include <algorithm>

namespace quorvel::platform {

QString zoneNameText(const char16_t (&name)[32])
{
    const auto end = std::find(std::begin(name), std::end(name), u'\0');
    return QString::fromUtf16(name, end - std::begin(name));
}

void setZoneNameText(char16_t (&name)[32], const QString &text)
{
    // Leftovers past a shorter name would make equal records differ, since their operator==
    // compares all 32 units.
    std::fill(std::begin(name), std::end(name), u'\0');
    const qsizetype n = std::min<qsizetype>(text.size(), 31);
    std::copy_n(reinterpret_cast<const char16_t *>(text.utf16()), n, name);
}

} // namespace quorvel::platform
