// Setting the system clock: clock_settime, else systemd-timedated over D-Bus (polkit decides).
#pragma once

#include "core/Time.h"

#include <QString>

namespace quorvel::platform {

struct ClockSetResult {
    bool ok = false;
    QString reason; // why the clock was not set; empty on success
};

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
