// The calling thread's timer slack, through prctl.
#include "platform/system/TimerSlack.h"

#include <cerrno>
#include <cstring>
#include <sys/prctl.h>

namespace quorvel::platform {

Status<> setTimerSlack(std::chrono::microseconds slack)
{
    // prctl takes nanoseconds: a slack of 5000 microseconds is passed as 5000000.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(slack).count();
    // Tested before the cast to unsigned long below, which would turn a negative slack into a huge
    // one.
    if (ns <= 0)
        return Status<>::failure(QStringLiteral("a timer slack must be positive, not %1 microseconds").arg(slack.count()));
    if (::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(ns), 0, 0, 0) != 0)
        return Status<>::failure(QStringLiteral("cannot set the timer slack: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return Status<>::success();
}

} // namespace quorvel::platform
