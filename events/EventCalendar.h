// The events the calendar shows, loaded on a worker thread so that a slow subscription or a
// hostile file never holds up the window: the latest request wins (one under way is
// cancelled), local files are watched and read again when they change, subscriptions are
// refreshed once a day and on demand. updated() comes on the thread that made the object.
#pragma once

#include "events/EventSources.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace quorvel::platform {
class FileChangeWatch;
}

namespace quorvel::events {

class EventCalendar : public QObject {
    Q_OBJECT
public:
    explicit EventCalendar(QObject *parent = nullptr);
    // Cancels a load under way and waits for it.
    ~EventCalendar() override;

    // Loads the request's days; the request is kept for the reloads that changes start.
    void load(const LoadRequest &request);
    // Loads the last request again, fetching every subscription anew.
    void refreshNow();
    bool busy() const { return m_worker != nullptr; }
    const EventsSnapshot &snapshot() const { return m_snapshot; }

signals:
    void updated();

private:
    void start(LoadRequest request);
    void deliver(EventsSnapshot snapshot);
    void watchFiles();
    void checkFiles();
    void reload(Refresh refresh);

    struct WatchedFile {
        QString path;
        std::unique_ptr<platform::FileChangeWatch> watch;
        std::optional<QDateTime> modified;  // looked at where the kernel gives no watch
    };

    std::unique_ptr<std::jthread> m_worker;
    std::atomic_bool m_cancel{false};
    std::optional<LoadRequest> m_pending;
    std::optional<LoadRequest> m_last;
    EventsSnapshot m_snapshot;
    std::vector<WatchedFile> m_files;
    QTimer m_fileTimer;
    QTimer m_dailyTimer;
};

} // namespace quorvel::events
