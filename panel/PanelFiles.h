// What the running program prepares for the panels and what a panel poll reads, in the
// runtime folder: per panel height "panel-<H>.png" (the picture), "panel-<H>.state" (until
// when it holds, and its tooltip) and "panel-<H>.poll" (touched by every poll, so that the
// program knows which heights are asked for and that a panel shows our clock). Plain C++ and
// POSIX, no Qt: the poll program that panels start each second links only this.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::panel {

// A state is trusted this long past its end: the program draws the next picture just after
// each change of the texts, and a poll in that moment gets the picture being replaced.
inline constexpr int64_t kLateMs = 3000;
// A panel that polled within this long shows our clock (the floating clock stays hidden).
inline constexpr int64_t kShowingMs = 5000;
// A height polled within this long is still drawn by the program.
inline constexpr int64_t kWantedMs = 2 * 60 * 1000;

// What the program prepared for one height. The state is written when the tooltip changes;
// the picture beside it each pictureMs, so that a picture older than that (and kLateMs) is
// one the program no longer draws.
struct Prepared {
    int64_t fromMs = 0;   // the tooltip holds from here (milliseconds since 1970)...
    int64_t untilMs = 0;  // ...until here
    int64_t pictureMs = 1000;  // the picture is drawn again this often
    std::string tooltip;  // lines separated by '\n'

    bool holdsAt(int64_t nowMs) const { return fromMs <= nowMs && nowMs < untilMs + kLateMs; }
    // The picture last written at pictureAtMs is the program's of now.
    bool pictureFresh(int64_t nowMs, int64_t pictureAtMs) const
    {
        return pictureAtMs <= nowMs + kLateMs && nowMs - pictureAtMs < pictureMs + kLateMs;
    }
};
std::string encodeState(const Prepared &prepared);
std::optional<Prepared> decodeState(std::string_view text);

// $XDG_RUNTIME_DIR/quorvel, else /tmp/quorvel-<uid>; not made, not checked.
std::string runtimeFolderPath();
// The folder exists, is a folder (not a link), belongs to this user and no one else may
// write it: only then is what it holds believed.
bool trustedFolder(const std::string &path);

// "30" for a height, "auto" for a panel that leaves the height to the layout.
std::string sizeName(std::optional<int> height);
// A height argument: 1 to 4096 pixels.
std::optional<int> parseHeight(std::string_view text);
// <folder>/panel-<size><suffix>, suffix ".png", ".state" or ".poll".
std::string panelFile(const std::string &folder, const std::string &size, const char *suffix);
// The size in a poll file's name ("panel-30.poll" gives "30"), or nothing for another file.
std::optional<std::string> polledSize(std::string_view fileName);

// The poll files in the folder: each one's size and when it was last touched.
struct Poll {
    std::string size;
    int64_t atMs = 0;
};
std::vector<Poll> listPolls(const std::string &folder);

// Writes bytes beside path and renames them into place: a reader sees the old file or the new
// one, never a part. Not synced to disk: the runtime folder lives in memory and is drawn
// again by the next run. An empty string, or why it failed.
std::string replaceFile(const std::string &path, std::string_view bytes);

// Marks a poll: the file's times set to now, or the file made. False when neither worked.
bool recordPoll(const std::string &pollFile);
// When a file was last written (milliseconds since 1970); nothing when missing.
std::optional<int64_t> modifiedMs(const std::string &path);
// What the program prepared for size in folder, when it holds now and its picture is fresh.
std::optional<Prepared> preparedNow(const std::string &folder, const std::string &size);
// A small regular file's bytes, not through a link; nothing when missing or too large.
std::optional<std::string> readSmallFile(const std::string &path);
int64_t nowMs();

// Text inside genmon's <tool> is Pango markup.
std::string markupEscaped(std::string_view text);
// xfce Generic Monitor's XML for a picture and its tooltip; a click asks the program for its
// click action.
std::string genmonXml(const std::string &picture, std::string_view tooltip);

} // namespace quorvel::panel
