// Runs the real clock-setting path once: sets the clock to now plus argv[1] seconds and
// prints "set" or "refused: REASON", then "left to automatic synchronisation" when that was
// why. Tests run it as an unprivileged user, or with the clock recorder preloaded; as root
// without the recorder it would move the clock, so it refuses to run as root.
#include "platform/net/Network.h"
#include "platform/time/SystemClock.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (::geteuid() == 0 || argc != 2) {
        std::fprintf(stderr, "usage: quorvel_clockprobe SECONDS (never as root)\n");
        return 2;
    }
    const long long ahead = std::atoll(argv[1]);
    const auto now = quorvel::platform::utcNow();
    std::printf("now %lld\n", (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count());
    quorvel::platform::SystemClockSetter setter(false);
    const auto result = setter.setUtc(now + std::chrono::seconds(ahead));
    if (result.ok()) {
        std::printf("set\n");
        return 0;
    }
    std::printf("refused: %s\n", result.message.toLocal8Bit().constData());
    if (result.code == quorvel::platform::ClockSetError::AutomaticSyncOn)
        std::printf("left to automatic synchronisation\n");
    return 1;
}
