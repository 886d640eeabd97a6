// What a status bar pays for quorvelctl: CPU time and peak memory of one
// `quorvelctl format HH:mm` beside `date +%H:%M` and a Qt-Core-only program that prints a
// line, run in turns (paired) many times, medians printed side by side with the ratios the
// goals are stated in, and beside them a `quorvelctl genmon` poll of a layout whose texts
// change each minute (most polls print the XML kept, one a minute draws), a poll that
// always draws, and the settings commands that scripts run (`settings show Program`,
// `reg export`). Then the CPU that `format --follow` spends in a minute, beside a plain
// follower. Arguments: [ROUNDS (41)] [FOLLOW_SECONDS (60; 0 leaves it out)] [FOLLOW_ROUNDS (3)].
#include "Children.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quorvel::bench;

namespace {

// CPU a running process has used so far: the scheduler's sum that getrusage reports once
// it has ended, so that the two can be subtracted.
double runningCpuMs(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = -1;
    if (!(f >> ns))
        fail("read the CPU time of a follower");
    return ns / 1e6;
}

struct FollowCost {
    int lines = 0;
    bool bySignal = false;
    double startMs = 0;          // until its first line was read
    double steadyPerMinute = 0;  // after that, scaled to a minute: what hours of it cost
    double wholePerMinute = 0;   // the whole run, start and end included, scaled to a minute
};

// A follower over a stretch of seconds: its reader closes the pipe at the end, which the
// follower must take as its cue to end.
FollowCost followCost(const std::vector<std::string> &argv, int seconds)
{
    using Clock = std::chrono::steady_clock;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        fail("pipe");
    const pid_t pid = start(argv, fds[1]);
    close(fds[1]);
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    FollowCost c;
    Clock::time_point firstAt;
    char buf[256];
    while (Clock::now() < until) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        if (c.lines == 0) {
            c.startMs = runningCpuMs(pid);
            firstAt = Clock::now();
        }
        c.lines += int(std::count(buf, buf + n, '\n'));
    }
    const double cpuAtEnd = runningCpuMs(pid);
    const double steadyMs = std::chrono::duration<double, std::milli>(Clock::now() - firstAt).count();
    close(fds[0]);
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    c.bySignal = WIFSIGNALED(status);
    c.steadyPerMinute = (cpuAtEnd - c.startMs) * 60000.0 / steadyMs;
    c.wholePerMinute = cpuMsOf(u) * 60.0 / seconds;
    return c;
}

// `format --follow` beside the plain follower, both running at once in each round (a busy
// moment of the machine falls on both alike), with the medians of each figure. The goal
// is stated for the whole run; the start and the steady part are printed beside it, since
// one who follows for hours pays the start once.
void compareFollowers(const std::string &quorvelctl, int seconds, int rounds)
{
    const std::vector<std::vector<std::string>> followers = {
        {quorvelctl, "format", "--follow", "HH:mm:ss"}, {QUORVEL_FOLLOW_LINE}};
    std::vector<std::vector<FollowCost>> runs(followers.size());
    for (int r = 0; r < rounds; ++r) {
        std::vector<FollowCost> costs(followers.size());
        std::vector<std::thread> threads;
        for (size_t i = 0; i < followers.size(); ++i)
            threads.emplace_back([&, i] { costs[i] = followCost(followers[i], seconds); });
        for (std::thread &t : threads)
            t.join();
        for (size_t i = 0; i < followers.size(); ++i)
            runs[i].push_back(costs[i]);
    }
    const auto medianOf = [&](size_t i, auto field) {
        std::vector<double> v;
        for (const FollowCost &c : runs[i])
            v.push_back(c.*field);
        return median(v);
    };
    std::printf("a line a second for %d s, medians of %d paired runs (ms CPU):\n", seconds, rounds);
    std::printf("  %-28s %9s %16s %16s\n", "", "start", "then per minute", "whole, a minute");
    const char *labels[] = {"quorvelctl format --follow", "plain follower (strftime)"};
    double m[2][3];
    for (size_t i = 0; i < followers.size(); ++i) {
        m[i][0] = medianOf(i, &FollowCost::startMs);
        m[i][1] = medianOf(i, &FollowCost::steadyPerMinute);
        m[i][2] = medianOf(i, &FollowCost::wholePerMinute);
        const FollowCost &last = runs[i].back();
        std::printf("  %-28s %9.2f %16.2f %16.2f   (%d lines, ended %s)\n", labels[i], m[i][0], m[i][1], m[i][2],
                    last.lines, last.bySignal ? "by a signal" : "by itself");
    }
    std::printf("  %-28s %9.2f %16.2f %16.2f\n", "ratio", m[0][0] / m[1][0], m[0][1] / m[1][1], m[0][2] / m[1][2]);
    std::printf("  format --follow: %.1f ms CPU per minute (goal <= 10), %.1f once started\n", m[0][2], m[0][1]);
}

// A private store with a tray clock and tooltip in minutes, and a runtime folder, for genmon.
std::string genmonSetup(const std::string &quorvelctl)
{
    char dirTemplate[] = "/tmp/quorvel-clicost-XXXXXX";
    if (!mkdtemp(dirTemplate))
        fail("mkdtemp");
    const std::string dir = dirTemplate;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
        setenv(name, dirTemplate, 1);
    setenv("QUORVEL_REGISTRY", (dir + "/registry.sqlite3").c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::string reg = "Windows Registry Editor Version 5.00\n\n";
    for (const char *schema : {"LayoutSchema", "TooltipSchema"})
        reg += std::string("[HKEY_CURRENT_USER\\Software\\Quorvel\\TrayClock\\") + schema +
               "]\n\"Unsaved\"=dword:00000001\n\"CurrentElementName\"=\"\"\n\n";
    reg += "[HKEY_CURRENT_USER\\Software\\Quorvel\\TrayClock\\LayoutSchema\\Unsaved\\DefaultClock]\n"
           "\"FormatString\"=\"HH:mm\"\n\n"
           "[HKEY_CURRENT_USER\\Software\\Quorvel\\TrayClock\\TooltipSchema\\Unsaved\\DefaultTextItem]\n"
           "\"FormatString\"=\"dddd HH:mm\"\n";
    const std::string file = dir + "/layout.reg";
    std::ofstream(file) << reg;
    runOnce({"", {quorvelctl, "reg", "import", file}});
    return dir;
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 41;
    const int followSeconds = argc > 2 ? std::atoi(argv[2]) : 60;
    const int followRounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const std::string bin = QUORVEL_BIN_DIR;
    const std::string quorvelctl = bin + "/quorvelctl";
    const std::string dir = genmonSetup(quorvelctl);
    const std::vector<Program> programs = {
        {"quorvelctl format HH:mm", {quorvelctl, "format", "HH:mm"}},
        {"Qt Core program, one line", {QUORVEL_CORE_LINE}},
        {"date +%H:%M", {"/usr/bin/date", "+%H:%M"}},
        {"quorvelctl genmon, a poll", {quorvelctl, "genmon", "--height", "30"}},
        {"quorvelctl genmon, drawing", {quorvelctl, "genmon", "--height", "30", "--at", "2026-03-04T09:05:00Z"}},
        {"quorvelctl settings show", {quorvelctl, "settings", "show", "Program"}},
        {"quorvelctl reg export", {quorvelctl, "reg", "export"}},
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
    std::printf("  genmon poll / format          CPU %.2f (goal <= 2)    memory %.2f\n", m[3].cpuMs / m[0].cpuMs,
                double(m[3].maxRssKb) / double(m[0].maxRssKb));
    std::printf("  genmon drawing / format       CPU %.2f\n", m[4].cpuMs / m[0].cpuMs);
    std::printf("  settings show / format        CPU %.2f               memory %.2f\n", m[5].cpuMs / m[0].cpuMs,
                double(m[5].maxRssKb) / double(m[0].maxRssKb));
    std::printf("  reg export / format           CPU %.2f               memory %.2f\n", m[6].cpuMs / m[0].cpuMs,
                double(m[6].maxRssKb) / double(m[0].maxRssKb));
    std::filesystem::remove_all(dir);
    if (followSeconds > 0)
        compareFollowers(quorvelctl, followSeconds, followRounds);
    return 0;
}
