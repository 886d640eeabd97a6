// Setting the system clock: clock_settime, else systemd-timedated over D-Bus (polkit decides);
// never while timedated reports that the system's own synchronisation keeps the clock.
#pragma once

#include "platform/net/Network.h"
#include "platform/Status.h"

#include <QString>

namespace quorvel::platform {

enum class ClockSetError {
    None,
    Failed,
    // Refused because automatic synchronisation (timedated's NTP) is on, so that the caller
    // can name the way out.
    AutomaticSyncOn,
};
// The message says why the clock was not set.
using ClockSetResult = Status<ClockSetError>;

// The clock-setting interface that the synchronisation engine is given, so that tests can
// hand it a recorder instead of the machine's clock.
class ClockSetter {
public:
    virtual ~ClockSetter() = default;
    virtual ClockSetResult setUtc(UtcInstant target) = 0;
};

class SystemClockSetter final : public ClockSetter {
public:
    // interactive: let polkit ask the desktop user for authorisation.
    explicit SystemClockSetter(bool interactive = true) : m_interactive(interactive) {}
    ClockSetResult setUtc(UtcInstant target) override;

private:
    bool m_interactive;
};

} // namespace quorvel::platform
