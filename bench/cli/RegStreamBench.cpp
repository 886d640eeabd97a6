// What `quorvelctl reg import` and `reg export` cost on a 10 MB file beside the sqlite3
// command-line tool's own `.import` and `SELECT` of the same rows (key, value name, type,
// data): wall and CPU time and peak memory of each child, paired rounds, medians, ratios.
// Peak memory is also shown above a run on a one-key file, the part the file's size drives,
// and for exports of 10^3 and 10^5 short keys, the part the number of keys drives.
#include "Children.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace quorvel::bench;
namespace fs = std::filesystem;

namespace {

struct Texts {
    std::string reg;  // as `reg export` writes it, so that its export can be checked
    std::string csv;  // the same rows for sqlite3
    long rows = 0;
};

std::string hex2(unsigned v)
{
    static const char digits[] = "0123456789abcdef";
    return {digits[(v >> 4) & 15], digits[v & 15]};
}

// Keys in groups of 250, four values each: a string, a number, 32 bytes (wrapped as the
// writer wraps them) and a second string; about 300 bytes of text a key.
Texts makeTexts(size_t targetBytes)
{
    Texts t;
    const std::string root = "HKEY_CURRENT_USER\\Software\\Bench";
    t.reg = "Windows Registry Editor Version 5.00\n\n[" + root + "]\n\n";
    t.csv = "key,name,type,data\n";
    for (int i = 0; t.reg.size() < targetBytes; ++i) {
        const std::string group = root + "\\G" + std::to_string(i / 250);
        if (i % 250 == 0)
            t.reg += "[" + group + "]\n\n";
        const std::string key = group + "\\Key" + std::to_string(i);
        const std::string text = "clock text " + std::to_string(i) + " HH:mm:ss";
        char dword[9];
        std::snprintf(dword, sizeof dword, "%08x", unsigned(i));
        std::string bytes, first, second;
        for (unsigned b = 0; b < 32; ++b) {
            const std::string h = hex2(b * 7 + unsigned(i));
            bytes += (b ? "," : "") + h;
            (b < 22 ? first : second) += h + (b + 1 < 32 ? "," : "");
        }
        const std::string tail = "Tahoma " + std::to_string(i % 40);
        t.reg += "[" + key + "]\n\"Text\"=\"" + text + "\"\n\"Count\"=dword:" + dword + "\n\"Data\"=hex:" + first +
                 "\\\n  " + second + "\n\"Font\"=\"" + tail + "\"\n\n";
        t.csv += key + ",Text,1," + text + "\n" + key + ",Count,4," + dword + "\n" + key + ",Data,3,\"" + bytes +
                 "\"\n" + key + ",Font,1," + tail + "\n";
        t.rows += 4;
    }
    return t;
}

void writeFile(const fs::path &path, const std::string &text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
    if (!f.flush())
        fail("cannot write " + path.string());
}

std::string readCommand(const std::string &command)
{
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        fail("cannot run " + command);
    std::string out;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    if (pclose(p) != 0)
        fail(command + " did not succeed");
    return out;
}

// Runs work in a forked child and waits for it; a child that fails ends the benchmark.
void inChild(const std::function<void()> &work)
{
    const pid_t pid = fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        work();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("preparing the files");
}

void removeStore(const fs::path &file)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(file.string() + suffix);
}

// keys keys of two short values each, in groups of 250: what an export holds per key shows
// apart from the size of its values.
std::string shortKeys(int keys)
{
    const std::string root = "HKEY_CURRENT_USER\\Software\\Bench";
    std::string reg = "Windows Registry Editor Version 5.00\n\n[" + root + "]\n\n";
    for (int i = 0; i < keys; ++i) {
        const std::string group = root + "\\G" + std::to_string(i / 250);
        if (i % 250 == 0)
            reg += "[" + group + "]\n\n";
        char dword[9];
        std::snprintf(dword, sizeof dword, "%08x", unsigned(i));
        reg += "[" + group + "\\Key" + std::to_string(i) + "]\n\"Text\"=\"clock text " + std::to_string(i) +
               " HH:mm:ss\"\n\"Count\"=dword:" + dword + "\n\n";
    }
    return reg;
}

void row(const char *label, const Cost &c)
{
    std::printf("  %-34s %8.1f ms wall %8.1f ms CPU %8ld KB peak\n", label, c.wallMs, c.cpuMs, c.maxRssKb);
}

void ratio(const char *label, const Cost &ours, const Cost &peer, const char *goal = " (goal <= 2)")
{
    std::printf("  %-34s wall %.2f  CPU %.2f%s  memory %.2f\n", label, ours.wallMs / peer.wallMs,
                ours.cpuMs / peer.cpuMs, goal, double(ours.maxRssKb) / double(peer.maxRssKb));
}

void growth(const char *label, const Cost &big, const Cost &tiny, size_t fileBytes)
{
    const double kb = double(big.maxRssKb - tiny.maxRssKb);
    std::printf("  %-34s %8.0f KB above a one-key file: %.2f times the file (goal < 2)\n", label, kb,
                kb * 1024.0 / double(fileBytes));
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 11;
    const size_t megabytes = argc > 2 ? size_t(std::atoi(argv[2])) : 10;
    char dirTemplate[] = "/tmp/quorvel-regbench-XXXXXX";
    if (!mkdtemp(dirTemplate))
        fail("mkdtemp");
    const fs::path dir = dirTemplate;
    // The children's settings, keys and keyring stay in the folder.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
        setenv(name, dirTemplate, 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");

    const fs::path bigReg = dir / "big.reg", tinyReg = dir / "tiny.reg", bigCsv = dir / "big.csv";
    const fs::path importStore = dir / "import.sqlite3", exportStore = dir / "export.sqlite3",
                   tinyStore = dir / "tiny.sqlite3", peerDb = dir / "peer.db";
    const std::string quorvelctl = std::string(QUORVEL_BIN_DIR) + "/quorvelctl";
    const std::string sqlite3 = "/usr/bin/sqlite3";
    const std::string key = "HKEY_CURRENT_USER\\Software\\Bench";
    const auto withStore = [](const fs::path &store, std::vector<std::string> argv) {
        argv.insert(argv.begin(), {"/usr/bin/env", "QUORVEL_REGISTRY=" + store.string()});
        return argv;
    };
    // The texts are made and checked in a child: a child started by posix_spawn reports at
    // least the peak memory of its parent, which must therefore stay small.
    inChild([&] {
        const Texts big = makeTexts(megabytes << 20);
        const Texts tiny = makeTexts(1);
        writeFile(bigReg, big.reg);
        writeFile(tinyReg, tiny.reg);
        writeFile(bigCsv, big.csv);
        // The stores the exports read, made once; each must give back its file.
        for (const auto &[store, file, text] : {std::tuple{exportStore, bigReg, &big.reg}, {tinyStore, tinyReg, &tiny.reg}}) {
            removeStore(store);
            runOnce({"", withStore(store, {quorvelctl, "reg", "import", file.string()})});
            if (readCommand("QUORVEL_REGISTRY='" + store.string() + "' '" + quorvelctl + "' reg export '" + key + "'") != *text)
                fail("the export of " + file.string() + " is not the file imported");
        }
        removeStore(peerDb);
        runOnce({"", {sqlite3, peerDb.string(), ".import --csv " + bigCsv.string() + " regrows"}});
        if (std::stol(readCommand(sqlite3 + " '" + peerDb.string() + "' 'SELECT count(*) FROM regrows'")) != big.rows)
            fail("sqlite3 did not import every row");
    });
    const long rows = std::stol(readCommand(sqlite3 + " '" + peerDb.string() + "' 'SELECT count(*) FROM regrows'"));
    const auto regBytes = fs::file_size(bigReg);

    const std::vector<Program> programs = {
        {"quorvelctl reg import", withStore(importStore, {quorvelctl, "reg", "import", bigReg.string()}), "/dev/null",
         [&] { removeStore(importStore); }},
        {"sqlite3 .import", {sqlite3, (dir / "peer-import.db").string(), ".import --csv " + bigCsv.string() + " regrows"},
         "/dev/null", [&] { removeStore(dir / "peer-import.db"); }},
        {"quorvelctl reg export", withStore(exportStore, {quorvelctl, "reg", "export", key})},
        {"sqlite3 SELECT", {sqlite3, peerDb.string(), "SELECT key, name, type, data FROM regrows"}},
        {"quorvelctl reg import, one key", withStore(importStore, {quorvelctl, "reg", "import", tinyReg.string()}),
         "/dev/null", [&] { removeStore(importStore); }},
        {"quorvelctl reg export, one key", withStore(tinyStore, {quorvelctl, "reg", "export", key})},
        // Beside the goal's peer, one that keeps an index as the store must (a value name is
        // unique in its key): how much of the gap is the index's own cost.
        {"sqlite3 .import, (key, name) unique",
         {sqlite3, (dir / "peer-unique.db").string(), "-cmd",
          "CREATE TABLE regrows(key TEXT, name TEXT, type TEXT, data TEXT, UNIQUE(key, name))",
          ".import --csv --skip 1 " + bigCsv.string() + " regrows"},
         "/dev/null", [&] { removeStore(dir / "peer-unique.db"); }},
    };
    const std::vector<Cost> m = pairedMedians(programs, rounds);
    std::printf("%.1f MB of .reg text, %ld rows (%.1f MB as CSV); medians of %d paired rounds:\n",
                double(regBytes) / 1048576.0, rows, double(fs::file_size(bigCsv)) / 1048576.0, rounds);
    for (size_t i = 0; i < programs.size(); ++i)
        row(programs[i].label, m[i]);
    std::printf("ratios:\n");
    ratio("reg import / sqlite3 .import", m[0], m[1]);
    ratio("reg export / sqlite3 SELECT", m[2], m[3]);
    ratio("reg import / .import, unique", m[0], m[6], " (no goal)");
    std::printf("peak memory driven by the file:\n");
    growth("reg import", m[0], m[4], regBytes);
    growth("reg export", m[2], m[5], regBytes);

    // The export's memory by the number of keys: it holds the names of all keys (to visit
    // them in tree order) besides the key it writes.
    std::printf("reg export by the number of keys (peak, one run each):\n");
    std::vector<std::pair<int, Cost>> byKeys;
    for (const int keys : {1000, 100000}) {
        const fs::path file = dir / ("keys" + std::to_string(keys) + ".reg"), store = dir / "keys.sqlite3";
        inChild([&] { writeFile(file, shortKeys(keys)); });
        removeStore(store);
        runOnce({"", withStore(store, {quorvelctl, "reg", "import", file.string()})});
        byKeys.emplace_back(keys, runOnce({"", withStore(store, {quorvelctl, "reg", "export", key})}));
        std::printf("  %6d keys (%.1f MB of text)            %8ld KB peak\n", keys, double(fs::file_size(file)) / 1048576.0,
                    byKeys.back().second.maxRssKb);
    }
    std::printf("  %.0f bytes a key above the smaller export\n",
                double(byKeys[1].second.maxRssKb - byKeys[0].second.maxRssKb) * 1024.0 / double(byKeys[1].first - byKeys[0].first));
    fs::remove_all(dir);
    return 0;
}
