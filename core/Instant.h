// Calendar records of day counts: a UTC instant or a local time split into the platform's
// SYSTEMTIME fields.
#pragma once

#include "time/Time.h"
#include "platform/time/ZoneRecords.h"

namespace quorvel::core {

// The platform's broken-down time and zone-rules records, as the published operations name them.
using platform::SYSTEMTIME;
using platform::TIME_ZONE_INFORMATION;

// Rounded to the millisecond; moments outside the calendar's years (or not a number) are
// held at its ends.
SYSTEMTIME decodeInstant(UtcTime t);
SYSTEMTIME decodeInstant(LocalTime t);

} // namespace quorvel::core
