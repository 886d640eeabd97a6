// The synchronisation event log "events.log": reset at the start of a run, one line
// "[date time] text" per event, and write errors never stop a run.
#pragma once

#include "platform/Status.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace quorvel::sync {

class EventLog {
public:
    using Stamp = std::function<QString(const QDateTime &local)>;

    // $XDG_STATE_HOME/quorvel/events.log, else ~/.local/state/quorvel/events.log.
    static QString defaultPath();
    // The user's short date and long time format, as the log's lines begin.
    static QString localeStamp(const QDateTime &local);

    explicit EventLog(QString path = defaultPath(), Stamp stamp = localeStamp);

    QString path() const { return m_path; }

    // Creates the file empty, truncating an existing one; fails, naming the file, when it
    // cannot be written.
    platform::Status<> reset();
    // Appends "[stamp] text": opened, written, flushed and closed for every line; a missing
    // file is created first. Fails, naming the file, when the line could not be written.
    platform::Status<> append(const QString &text);

private:
    // The log's folder is made (mode 0700) when missing, so a fresh account's log is written.
    platform::Status<> ensureFolder() const;

    QString m_path;
    Stamp m_stamp;
};

} // namespace quorvel::sync
