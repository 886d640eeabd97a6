#include "platform/time/FileChangeWatch.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>
#include <climits>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace quorvel::platform {

namespace {

constexpr int kMaxLinks = 8;  // a longer chain is watched as far as this
// A name in a folder: replaced by a rename (timedatectl, dpkg), created or removed.
constexpr uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
// The file itself: rewritten in place, or gone.
constexpr uint32_t kFileEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW;

std::pair<std::string, std::string> splitPath(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::optional<std::string> linkTarget(const std::string &path)
{
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n < 0 || size_t(n) >= sizeof target)
        return std::nullopt;
    return std::string(target, size_t(n));
}

} // namespace

FileChangeWatch::FileChangeWatch(QByteArray path) : m_path(std::move(path)) { arm(); }

FileChangeWatch::~FileChangeWatch() { disarm(); }

void FileChangeWatch::arm()
{
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    if (!watchChain()) {
        disarm();
        return;
    }
    // Only a thread with an event dispatcher can run a notifier; others read on each check.
    if (QAbstractEventDispatcher::instance()) {
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
            if (readEvents())
                m_pending = true;
            if (m_pending)  // told at the next check, which arms afresh; no spin on a broken read
                m_notifier->setEnabled(false);
        });
    }
}

void FileChangeWatch::disarm()
{
    m_notifier.reset();
    m_names.clear();
    m_pending = false;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Every link of the chain is watched by its folder for its name, and the file it ends in
// by its folder too (replaced by a rename) and by itself (rewritten in place).
bool FileChangeWatch::watchChain()
{
    std::string path = m_path.toStdString();
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        auto [folder, name] = splitPath(path);
        const int wd = ::inotify_add_watch(m_fd, folder.c_str(), kFolderEvents);
        if (wd < 0)
            return false;
        m_names[wd].insert(name);
        const std::optional<std::string> target = linkTarget(path);
        if (!target)
            break;  // the file itself, or nothing yet: its folder tells when it comes
        path = target->front() == '/' ? *target : folder + '/' + *target;
    }
    const int wd = ::inotify_add_watch(m_fd, path.c_str(), kFileEvents);
    if (wd >= 0)
        m_names[wd].clear();
    return wd >= 0 || errno == ENOENT;
}

bool FileChangeWatch::readEvents()
{
    alignas(inotify_event) char buffer[4096];
    bool relevant = false;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return relevant;
        if (n <= 0)
            return true;  // the notifications cannot be read: the caller looks again
        for (ssize_t at = 0; at < n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            const auto names = m_names.find(e->wd);
            if (e->mask & IN_Q_OVERFLOW)
                relevant = true;
            else if (names != m_names.end())
                relevant |= names->second.empty() || (e->len > 0 && names->second.count(e->name) > 0);
        }
    }
}

bool FileChangeWatch::loopCollects() const
{
    QThread *thread = QThread::currentThread();
    return m_notifier && m_notifier->thread() == thread && thread->loopLevel() > 0;
}

bool FileChangeWatch::changed()
{
    if (!ok())
        return false;
    const bool collected = std::exchange(m_pending, false);
    if (!collected && (loopCollects() || !readEvents()))
        return false;
    // The chain may be another one now: watched again from its start.
    disarm();
    arm();
    return true;
}

} // namespace quorvel::platform
