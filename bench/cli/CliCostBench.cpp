// What a status bar pays for quorvelctl: CPU time and peak memory of one
// `quorvelctl format HH:mm` beside `date +%H:%M` and a Qt-Core-only program that prints a
// line, run in turns (paired) many times, medians printed side by side with the ratios the
// goals are stated in, and beside them a `quorvelctl genmon` poll of a layout whose texts
// change each minute (most polls print the XML kept, one a minute draws), a poll that
// always draws, and the settings commands that scripts run (`settings show Program`,
// `reg export`). Then the CPU that `format --follow` spends in a minute.
#include "Children.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace quorvel::bench;

namespace {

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
        std::printf("  format --follow: %.1f ms CPU per minute (goal <= 10)\n",
                    followCpuMsPerMinute(quorvelctl, followSeconds));
    return 0;
}
