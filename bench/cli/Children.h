// Running programs as a benchmark's children: CPU time, wall time and peak memory of each
// run (getrusage of the child through wait4), paired rounds and their medians.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace quorvel::bench {

struct Cost {
    double cpuMs = 0;
    double wallMs = 0;
    long maxRssKb = 0;
};

struct Program {
    const char *label;
    std::vector<std::string> argv;
    std::string input = "/dev/null";      // the child's stdin
    std::function<void()> before = {};     // run before each start, outside the figures
};

[[noreturn]] void fail(const std::string &what);

// The middle value (the upper of the two middle ones for an even count).
template <class T>
T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double cpuMsOf(const rusage &u);

// Starts argv with stdout on outFd, stdin from the file input, stderr on /dev/null.
pid_t start(const std::vector<std::string> &args, int outFd, const std::string &input = "/dev/null");
// Waits for the child; a child that does not succeed ends the benchmark.
Cost finish(pid_t pid, const std::string &name);
// One run with stdout on /dev/null.
Cost runOnce(const Program &p);

// One run of each program per round, the order turning each round, so that a busy moment
// of the machine falls on all of them alike; the median of each figure per program.
std::vector<Cost> pairedMedians(const std::vector<Program> &programs, int rounds);

} // namespace quorvel::bench
