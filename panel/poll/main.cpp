// quorvel-panel: what a panel runs each period. While Quorvel runs, it prints what the
// program prepared for the panel's height (no drawing, no settings read, no Qt); otherwise
// it hands the poll to `quorvelctl`, which draws. Kept tiny: a panel starts it every second.
#include "panel/PanelFiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace quorvel::panel;

const char kUsage[] =
    "Usage: quorvel-panel genmon|tint2 [--height H]\n"
    "\n"
    "Prints the tray clock layout for a panel: the picture that the running Quorvel drew for a\n"
    "panel of height H, or, while Quorvel does not run, the one quorvelctl draws.\n"
    "  genmon  the XML of xfce's Generic Monitor plugin (as quorvelctl genmon)\n"
    "  tint2   the picture's path on standard output, the tooltip on standard error, for\n"
    "          tint2's executor with execp_has_icon = 1 (as quorvelctl tint2)\n"
    "  --height H  the panel's height in pixels (1-4096)\n";

enum class Mode { Genmon, Tint2 };

struct Request {
    Mode mode = Mode::Genmon;
    std::optional<int> height;
    std::vector<std::string> args;  // as given, for quorvelctl
};

int usageError(const std::string &message)
{
    std::fprintf(stderr, "quorvel-panel: %s\nTry 'quorvel-panel --help'.\n", message.c_str());
    return 2;  // a usage error, as quorvelctl's
}

// quorvelctl beside this program, as installed and in the build tree.
std::string quorvelctlPath()
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "quorvelctl";
    std::string path(self, size_t(n));
    return path.substr(0, path.rfind('/') + 1) + "quorvelctl";
}

// The program's picture, when it prepared one that holds now.
bool printPrepared(const Request &r)
{
    const std::string folder = runtimeFolderPath();
    if (!trustedFolder(folder))
        return false;
    const std::string size = sizeName(r.height);
    recordPoll(panelFile(folder, size, ".poll"));
    const std::optional<Prepared> prepared = preparedNow(folder, size);
    if (!prepared)
        return false;
    const std::string picture = panelFile(folder, size, ".png");
    if (r.mode == Mode::Genmon) {
        const std::string xml = genmonXml(picture, prepared->tooltip);
        std::fwrite(xml.data(), 1, xml.size(), stdout);
    } else {
        std::printf("%s\n", picture.c_str());
        std::fprintf(stderr, "%s\n", prepared->tooltip.c_str());
    }
    return std::fflush(stdout) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    Request r;
    if (argc < 2)
        return usageError("a mode is needed: genmon or tint2");
    const std::string mode = argv[1];
    if (mode == "--help" || mode == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (mode != "genmon" && mode != "tint2")
        return usageError("unknown mode '" + mode + "' (genmon or tint2)");
    r.mode = mode == "genmon" ? Mode::Genmon : Mode::Tint2;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg != "--height")
            return usageError("unknown option '" + arg + "'");
        if (i + 1 >= argc)
            return usageError("--height needs a value");
        r.height = parseHeight(argv[++i]);
        if (!r.height)
            return usageError(std::string("--height must be a number of pixels from 1 to 4096, not '") + argv[i] + "'");
        r.args = {"--height", argv[i]};
    }
    if (printPrepared(r))
        return 0;
    const std::string ctl = quorvelctlPath();
    std::vector<char *> args{const_cast<char *>(ctl.c_str()), const_cast<char *>(mode.c_str())};
    for (std::string &a : r.args)
        args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(ctl.c_str(), args.data());
    std::fprintf(stderr, "quorvel-panel: cannot run %s: %s\n", ctl.c_str(), std::strerror(errno));
    return 1;
}
