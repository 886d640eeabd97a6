// The registry of the session's windows and hooks: one entry file per handle in a folder of
// the runtime folder, locked by its owner for as long as the handle lives, published whole
// (written, locked, then linked into place) so that a reader never sees half an entry and an
// entry whose lock is free belongs to a dead process. Internal to the session objects.
#pragma once

#include "platform/Status.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvel::platform {

struct RegistryEntry {
    std::uint32_t id = 0;
    std::uint64_t sequence = 0; // creation order across the session
    QByteArray content;
};

// A published entry; destruction removes it and its side files.
class PublishedEntry {
public:
    PublishedEntry(int fd, QString entryPath, QString sidePath, std::uint32_t id);
    ~PublishedEntry();
    PublishedEntry(const PublishedEntry &) = delete;
    PublishedEntry &operator=(const PublishedEntry &) = delete;
    std::uint32_t id() const { return m_id; }

private:
    int m_fd;
    QString m_entryPath;
    QString m_sidePath;
    std::uint32_t m_id;
};

class SessionRegistry {
public:
    // The folder kind ("windows", "hooks") inside the runtime folder, made 0700 and refused
    // as the runtime folder is (another owner, others may write, not a folder).
    static Result<SessionRegistry> open(const QString &kind);

    // A new id (never 0), then prepare(id) (which may make the side file, such as the
    // window's socket), then the entry appears. New files and side files that killed
    // publishers left are removed first.
    Result<std::unique_ptr<PublishedEntry>> publish(const QByteArray &content,
                                                    const std::function<Status<>(std::uint32_t id)> &prepare);

    // The live entry of id; a stale one is removed with its side file.
    std::optional<RegistryEntry> read(std::uint32_t id) const;
    // Every live entry in creation order.
    std::vector<RegistryEntry> readAll() const;

    // The side file of an entry (the window's endpoint).
    QString sidePath(std::uint32_t id) const;

private:
    explicit SessionRegistry(QString folder) : m_folder(std::move(folder)) {}
    QString entryPath(std::uint32_t id) const;
    std::optional<RegistryEntry> readPath(const QString &path, std::uint32_t id) const;
    Result<std::uint64_t> nextSequence() const;
    void sweepLeftovers() const;
    // Removes the new files of dead publishers; whether a live one is publishing.
    bool sweepNewFiles() const;
    QString m_folder;
};

} // namespace quorvel::platform
