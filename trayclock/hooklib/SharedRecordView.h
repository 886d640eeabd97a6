// The library's side of the shared record "QuorvelMMF": read once when the hook wakes.
#pragma once

#include "trayclock/SharedData.h"

#include <optional>

namespace quorvel::trayclock::hooklib {

// Opens the mapping read-only and decodes it; nothing when no live process holds it or it
// is not the program's record (another size or marker).
std::optional<SharedRecord> readSharedRecord();

} // namespace quorvel::trayclock::hooklib
