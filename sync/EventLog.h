// The synchronisation event log "events.log": reset at the start of a run, one line
// "[date time] text" per event, and write errors never stop a run.
#pragma once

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

    // Creates the file empty, truncating an existing one. False when it cannot be written.
    bool reset();
    // Appends "[stamp] text": opened, written, flushed and closed for every line; a missing
    // file is created first. False when the line could not be written.
    bool append(const QString &text);

private:
    // The log's folder is made (mode 0700) when missing, so a fresh account's log is written.
    bool ensureFolder() const;

    QString m_path;
    Stamp m_stamp;
};

} // namespace quorvel::sync
