// The panel files: their names, the state's text and the poll's mark.
#include "panel/PanelFiles.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvel::panel {

namespace {

// The line break is part of the mark, so "quorvel-panel 20" doesn't pass for it. Change the number
// whenever the lines below it change meaning: decodeState then refuses the other layout instead of
// misreading it.
constexpr std::string_view kMagic = "quorvel-panel 2\n";
constexpr std::string_view kPrefix = "panel-";
constexpr std::string_view kPollSuffix = ".poll";

// A whole decimal number or nothing. from_chars takes a leading "-" but no "+" or blanks, reports
// overflow in ec and stops at the first foreign character, so "12x" fails on the end check.
std::optional<int64_t> number(std::string_view text)
{
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return v;
}

// The next line of text from pos (without its '\n'), pos moved past it; nothing at the end.
std::optional<std::string_view> nextLine(std::string_view text, size_t &pos)
{
    // A last line without its '\n' counts as missing, so a state cut off inside its numbers is
    // refused.
    const size_t end = text.find('\n', pos);
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    return line;
}

} // namespace

std::string encodeState(const Prepared &prepared)
{
    // The tooltip goes last and unescaped because it may hold line breaks itself; the three
    // numbers before it can't.
    return std::string(kMagic) + std::to_string(prepared.fromMs) + '\n' + std::to_string(prepared.untilMs) + '\n' +
           std::to_string(prepared.pictureMs) + '\n' + prepared.tooltip;
}

std::optional<Prepared> decodeState(std::string_view text)
{
    if (text.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    size_t pos = kMagic.size();
    const auto from = nextLine(text, pos);
    const auto until = nextLine(text, pos);
    const auto picture = nextLine(text, pos);
    if (!from || !until || !picture)
        return std::nullopt;
    const auto fromMs = number(*from), untilMs = number(*until), pictureMs = number(*picture);
    // An empty or reversed span and a picture period of zero or less are refused, so holdsAt and
    // pictureFresh work with sensible numbers.
    if (!fromMs || !untilMs || !pictureMs || *untilMs <= *fromMs || *pictureMs <= 0)
        return std::nullopt;
    // All that follows the third number is tooltip, line breaks included; it may be empty.
    return Prepared{*fromMs, *untilMs, *pictureMs, std::string(text.substr(pos))};
}

std::string runtimeFolderPath()
{
    const char *xdg = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute path is taken; an unset, empty or relative variable leads to the folder
    // under /tmp.
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/quorvel";
    return "/tmp/quorvel-" + std::to_string(::getuid());
}

bool trustedFolder(const std::string &path)
{
    struct stat st {};
    // lstat looks at the name itself, so a link to a folder fails S_ISDIR even when its target
    // would pass.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           !(st.st_mode & (S_IWGRP | S_IWOTH));
}

std::string sizeName(std::optional<int> height) { return height ? std::to_string(*height) : std::string("auto"); }

std::optional<int> parseHeight(std::string_view text)
{
    // Four characters are enough for "4096", and longer text is not parsed at all. "-5" does parse
    // and is then refused by the range.
    const std::optional<int64_t> h = text.size() <= 4 ? number(text) : std::nullopt;
    if (!h || *h < 1 || *h > 4096)
        return std::nullopt;
    return int(*h);
}

std::string panelFile(const std::string &folder, const std::string &size, const char *suffix)
{
    return folder + '/' + std::string(kPrefix) + size + suffix;
}

std::optional<std::string> polledSize(std::string_view fileName)
{
    // "panel-" and ".poll" take 11 characters, so "panel-.poll" is refused for having no size. The
    // length test must come first: it keeps the subtractions below from wrapping around.
    if (fileName.size() <= kPrefix.size() + kPollSuffix.size() || fileName.substr(0, kPrefix.size()) != kPrefix ||
        fileName.substr(fileName.size() - kPollSuffix.size()) != kPollSuffix)
        return std::nullopt;
    const std::string_view size = fileName.substr(kPrefix.size(), fileName.size() - kPrefix.size() - kPollSuffix.size());
    if (size != "auto" && !parseHeight(size))
        return std::nullopt;
    return std::string(size);
}

std::vector<Poll> listPolls(const std::string &folder)
{
    std::vector<Poll> polls;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return polls;
    while (const dirent *entry = ::readdir(dir)) {
        std::optional<std::string> size = polledSize(entry->d_name);
        // A file that vanishes between readdir and this call has no time and is left out.
        const std::optional<int64_t> at = size ? modifiedMs(folder + '/' + entry->d_name) : std::nullopt;
        if (at)
            polls.push_back({std::move(*size), *at});
    }
    ::closedir(dir);
    return polls;
}

std::string replaceFile(const std::string &path, std::string_view bytes)
{
    // The folder is this user's alone; a file a crashed run left is written over.
    const std::string temporary = path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::strerror(errno);
    size_t done = 0;
    // write may take only part of the bytes, so each round goes on from done. Empty input skips
    // the loop and gives an empty file.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The reason is copied before close and unlink, which may change errno. A write of
            // zero bytes sets no errno, so it is reported as a full disk.
            const std::string why = std::strerror(n < 0 ? errno : ENOSPC);
            ::close(fd);
            ::unlink(temporary.c_str());
            return why;
        }
        done += size_t(n);
    }
    // close can still report a failed write, so it is checked before the rename; when it fails,
    // the old file stays in place.
    if (::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(temporary.c_str());
        return why;
    }
    return {};
}

bool recordPoll(const std::string &pollFile)
{
    // Null times mean now for both. Only a missing file leads on to creating it, and a new file
    // already carries the present time.
    if (::utimensat(AT_FDCWD, pollFile.c_str(), nullptr, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    if (errno != ENOENT)
        return false;
    const int fd = ::open(pollFile.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::optional<int64_t> modifiedMs(const std::string &path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // 12 s and 345678901 ns give 12345 ms.
    return int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

std::optional<Prepared> preparedNow(const std::string &folder, const std::string &size)
{
    const std::optional<std::string> state = readSmallFile(panelFile(folder, size, ".state"));
    std::optional<Prepared> prepared = state ? decodeState(*state) : std::nullopt;
    const int64_t now = nowMs();
    if (!prepared || !prepared->holdsAt(now))
        return std::nullopt;
    const std::optional<int64_t> pictureAt = modifiedMs(panelFile(folder, size, ".png"));
    // With a pictureMs of 1000 and kLateMs of 3000, a picture counts as fresh while it is less
    // than 4000 ms old.
    if (!pictureAt || !prepared->pictureFresh(now, *pictureAt))
        return std::nullopt;
    return prepared;
}

std::optional<std::string> readSmallFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    constexpr size_t kMax = 64 * 1024;
    // The one byte over the limit tells a file of exactly 65536 bytes, which passes, from a larger
    // one, without asking for its size.
    std::string text(kMax + 1, '\0');
    size_t got = 0;
    for (ssize_t n; got <= kMax && (n = ::read(fd, text.data() + got, kMax + 1 - got)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        got += size_t(n);
    }
    ::close(fd);
    if (got > kMax)
        return std::nullopt;
    text.resize(got);
    return text;
}

int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string markupEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Going byte by byte is fine for UTF-8: these three characters never occur inside a longer
    // sequence.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string genmonXml(const std::string &picture, std::string_view tooltip)
{
    return "<img>" + picture + "</img><tool>" + markupEscaped(tooltip) +
           "</tool><click>quorvelctl action --start CLICK</click>\n";
}

} // namespace quorvel::panel
