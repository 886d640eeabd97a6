// Whether a file reached through a path (itself perhaps a chain of links) has changed: a
// link of the chain replaced, the file created or removed, or its content rewritten. Kernel
// notifications instead of looks at the file, so that a check with nothing changed costs one
// non-blocking read, and none in a thread whose Qt event loop runs (a socket notifier
// collects the notifications there).
#pragma once

#include <QByteArray>
#include <map>
#include <memory>
#include <set>
#include <string>

class QSocketNotifier;

namespace quorvel::platform {

class FileChangeWatch {
public:
    explicit FileChangeWatch(QByteArray path);
    ~FileChangeWatch();
    FileChangeWatch(const FileChangeWatch &) = delete;
    FileChangeWatch &operator=(const FileChangeWatch &) = delete;

    // False where the kernel gives no notifications for the path (no inotify, no watch
    // left, a folder of the chain missing): the caller has to look at the file itself.
    bool ok() const { return m_fd >= 0; }
    // True when something changed since the last call; the watch follows the path's new
    // chain from then on, and may no longer be ok().
    bool changed();

private:
    void arm();
    void disarm();
    bool watchChain();
    bool readEvents();  // true when an event concerns the chain
    bool loopCollects() const;

    QByteArray m_path;
    int m_fd = -1;
    // A folder's watch counts only events on these names; the file's own watch (empty set)
    // counts every event.
    std::map<int, std::set<std::string>> m_names;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_pending = false;  // collected by the notifier, not yet told
};

} // namespace quorvel::platform
