// Children of the command-line benchmarks, started with posix_spawn and reaped with wait4.
#include "Children.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace quorvel::bench {

void fail(const std::string &what)
{
    std::fprintf(stderr, "bench: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

double cpuMsOf(const rusage &u)
{
    // For example, 1 s and 250000 us give 1250 ms.
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

pid_t start(const std::vector<std::string> &args, int outFd, const std::string &input)
{
    std::vector<char *> argv;
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, input.c_str(), O_RDONLY, 0);
    // The copy made by dup2 has no close-on-exec flag, so an outFd opened with O_CLOEXEC still
    // reaches the child, as its stdout alone.
    posix_spawn_file_actions_adddup2(&fa, outFd, 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] has to be a path. It returns its error instead
    // of setting errno, hence the assignment below before fail reads it.
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        errno = rc;
        fail("cannot start " + args[0]);
    }
    return pid;
}

Cost finish(pid_t pid, const std::string &name)
{
    int status = 0;
    rusage u{};
    if (wait4(pid, &status, 0, &u) != pid)
        fail("wait for " + name);
    // A child ended by a signal counts as failed too, not just one with a nonzero exit status.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        errno = 0;
        fail(name + " did not succeed");
    }
    // The wall time stays 0 here, since only runOnce knows when the child started.
    return {cpuMsOf(u), 0, u.ru_maxrss};
}

Cost runOnce(const Program &p)
{
    if (p.before)
        p.before();
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Taken after the before hook and the open, so the wall time spans the spawn up to the reaping
    // of the child.
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = start(p.argv, devNull, p.input);
    close(devNull);
    Cost c = finish(pid, p.argv[0]);
    c.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return c;
}

std::vector<Cost> pairedMedians(const std::vector<Program> &programs, int rounds)
{
    std::vector<std::vector<double>> cpu(programs.size()), wall(programs.size());
    std::vector<std::vector<long>> rss(programs.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < programs.size(); ++k) {
            // Each round starts one program further on: with three programs, round 0 runs 0, 1, 2
            // and round 1 runs 1, 2, 0. The figures are filed under i, so they stay with their
            // program whatever the order.
            const size_t i = (k + size_t(r)) % programs.size();
            const Cost c = runOnce(programs[i]);
            cpu[i].push_back(c.cpuMs);
            wall[i].push_back(c.wallMs);
            rss[i].push_back(c.maxRssKb);
        }
    std::vector<Cost> out;
    // Each figure gets its own median, so one result may combine values from different rounds.
    // With 41 rounds it is the 21st value in sorted order.
    for (size_t i = 0; i < programs.size(); ++i)
        out.push_back({median(cpu[i]), median(wall[i]), median(rss[i])});
    return out;
}

} // namespace quorvel::bench
