// The peer of `quorvelctl format --follow HH:mm:ss`: the least a follower does, once a
// second the local time through localtime_r and strftime, one write, a sleep to the next
// second; it ends at the first write its reader no longer takes.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

int main()
{
    using namespace std::chrono;
    for (;;) {
        const auto now = system_clock::now();
        const std::time_t t = system_clock::to_time_t(now);
        std::tm local{};
        localtime_r(&t, &local);
        char line[32];
        const size_t n = std::strftime(line, sizeof line, "%H:%M:%S\n", &local);
        if (std::fwrite(line, 1, n, stdout) != n || std::fflush(stdout) != 0)
            return 0;
        const auto intoSecond = duration_cast<milliseconds>(now.time_since_epoch()) % 1000;
        std::this_thread::sleep_for(1000ms - intoSecond + 1ms);
    }
}
