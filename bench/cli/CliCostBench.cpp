// What a status bar pays for quorvelctl: CPU time and peak memory of one
// `quorvelctl format HH:mm` beside `date +%H:%M` and a Qt-Core-only program that prints a
// line, run in turns (paired) many times, medians printed side by side with the ratios the
// goals are stated in. Then the CPU that `format --follow` spends in a minute.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Cost {
    double cpuMs = 0;
    long maxRssKb = 0;
};

struct Program {
    const char *label;
    std::vector<std::string> argv;
};

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "bench_cli_cost: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

double cpuMsOf(const rusage &u)
{
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// Starts argv with stdout on outFd (stdin and stderr on /dev/null).
pid_t start(const std::vector<std::string> &args, int outFd)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, outFd, 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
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
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        errno = 0;
        fail(name + " did not succeed");
    }
    return {cpuMsOf(u), u.ru_maxrss};
}

Cost runOnce(const Program &p)
{
    const int devNull = open("/dev/null", O_WRONLY);
    const pid_t pid = start(p.argv, devNull);
    close(devNull);
    return finish(pid, p.argv[0]);
}

template <class T>
T median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One run of each program per round, the order turning each round, so that a busy moment
// of the machine falls on all of them alike.
std::vector<Cost> pairedMedians(const std::vector<Program> &programs, int rounds)
{
    std::vector<std::vector<double>> cpu(programs.size());
    std::vector<std::vector<long>> rss(programs.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < programs.size(); ++k) {
            const size_t i = (k + size_t(r)) % programs.size();
            const Cost c = runOnce(programs[i]);
            cpu[i].push_back(c.cpuMs);
            rss[i].push_back(c.maxRssKb);
        }
    std::vector<Cost> out;
    for (size_t i = 0; i < programs.size(); ++i)
        out.push_back({median(cpu[i]), median(rss[i])});
    return out;
}

// CPU of `format --follow` over a stretch of seconds, scaled to a minute: its reader
// closes the pipe at the end, which the follower must take as its cue to end.
double followCpuMsPerMinute(const std::string &quorvelctl, int seconds)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        fail("pipe");
    const pid_t pid = start({quorvelctl, "format", "--follow", "HH:mm:ss"}, fds[1]);
    close(fds[1]);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buf[256];
    int lines = 0;
    while (std::chrono::steady_clock::now() < until) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        lines += int(std::count(buf, buf + n, '\n'));
    }
    close(fds[0]);
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    std::printf("format --follow: %d lines in %d s, ended %s\n", lines, seconds,
                WIFEXITED(status) ? "by itself" : "by a signal");
    return cpuMsOf(u) * 60.0 / seconds;
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 41;
    const int followSeconds = argc > 2 ? std::atoi(argv[2]) : 60;
    const std::string bin = QUORVEL_BIN_DIR;
    const std::string quorvelctl = bin + "/quorvelctl";
    const std::vector<Program> programs = {
        {"quorvelctl format HH:mm", {quorvelctl, "format", "HH:mm"}},
        {"Qt Core program, one line", {QUORVEL_CORE_LINE}},
        {"date +%H:%M", {"/usr/bin/date", "+%H:%M"}},
    };
    const std::vector<Cost> m = pairedMedians(programs, rounds);
    std::printf("medians of %d paired rounds:\n", rounds);
    for (size_t i = 0; i < programs.size(); ++i)
        std::printf("  %-28s %7.2f ms CPU %7ld KB peak\n", programs[i].label, m[i].cpuMs, m[i].maxRssKb);
    std::printf("ratios:\n");
    std::printf("  quorvelctl / Qt Core program  CPU %.2f (goal <= 1.5)  memory %.2f\n", m[0].cpuMs / m[1].cpuMs,
                double(m[0].maxRssKb) / double(m[1].maxRssKb));
    std::printf("  quorvelctl / date             CPU %.2f (goal <= 5)    memory %.2f\n", m[0].cpuMs / m[2].cpuMs,
                double(m[0].maxRssKb) / double(m[2].maxRssKb));
    if (followSeconds > 0)
        std::printf("  format --follow: %.1f ms CPU per minute (goal <= 10)\n",
                    followCpuMsPerMinute(quorvelctl, followSeconds));
    return 0;
}
