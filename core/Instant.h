// Calendar records of day counts: a UTC instant or a local time split into the platform's
// SYSTEMTIME fields.
#pragma once

#include "core/Time.h"
#include "platform/ZoneRecords.h"

namespace quorvel {

// Rounded to the millisecond; moments outside the calendar's years (or not a number) are
// held at its ends.
SYSTEMTIME decodeInstant(UtcTime t);
SYSTEMTIME decodeInstant(LocalTime t);

} // namespace quorvel
