// How late the kernel may run this thread's timers. A thread that wakes once a second pays
// mostly for its wakes; a few milliseconds of leeway let a timer expire with an interrupt
// that comes anyway instead of waking a processor for it alone.
#pragma once

#include "platform/Status.h"

#include <chrono>

namespace quorvel::platform {

// For the calling thread's sleeps and timers from now on; slack must be positive (the
// kernel reads 0 as "back to the default").
Status<> setTimerSlack(std::chrono::microseconds slack);

} // namespace quorvel::platform
