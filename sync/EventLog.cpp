/*
 * Keeps a text log on disk, holding only its path and stamp function between calls. Resetting and
 * appending both make sure of the folder first, then open the file anew, so no handle stays open
 * between events. Failures come back as a Status for the caller to handle.
 */
#include "sync/EventLog.h"

#include "platform/locale/LocaleFormat.h"
#include "platform/system/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

using quorvel::platform::SYSTEMTIME;

namespace quorvel::sync {

QString EventLog::defaultPath()
{
    return platform::userStateFolder() + QStringLiteral("/quorvel/events.log");
}

// The formatter is built on the first call and then reused.
QString EventLog::localeStamp(const QDateTime &local)
{
    // The user's short date and long time, as the clocks show them (no zone name).
    static const platform::LocaleFormatter formatter;
    const SYSTEMTIME t = platform::systemTimeOf(local);
    return formatter.shortDate(t) + QLatin1Char(' ') + formatter.longTime(t);
}

namespace {

using platform::Status;

Status<> writeFailure(const QFile &f)
{
    return Status<>::failure(QStringLiteral("cannot write the event log '%1': %2").arg(f.fileName(), f.errorString()));
}

} // namespace

EventLog::EventLog(QString path, Stamp stamp) : m_path(std::move(path)), m_stamp(std::move(stamp)) {}

Status<> EventLog::ensureFolder() const
{
    // A relative path is resolved against the current directory.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (QFileInfo(folder).isDir())
        return Status<>::success();
    // Only a folder made here gets this mode; one that already exists returned above with its
    // permissions untouched. Owner execute is needed to reach files inside it.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, ownerOnly))
        return Status<>::failure(QStringLiteral("cannot create the event log's folder '%1'").arg(folder));
    return Status<>::success();
}

Status<> EventLog::reset()
{
    if (Status<> folder = ensureFolder(); !folder)
        return folder;
    QFile f(m_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return writeFailure(f);
    return Status<>::success();
}

Status<> EventLog::append(const QString &text)
{
    if (Status<> folder = ensureFolder(); !folder)
        return folder;
    QFile f(m_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return writeFailure(f);
    // Encoded before writing, so the size compared below counts bytes, not characters.
    const QByteArray line = (QLatin1Char('[') + m_stamp(QDateTime::currentDateTime()) + QStringLiteral("] ") + text
                             + QLatin1Char('\n'))
                                .toUtf8();
    // A full count may only mean the data is buffered; flush hands it to the system, and the error
    // state is read after close as well.
    const bool written = f.write(line) == line.size() && f.flush();
    f.close();
    if (!written || f.error() != QFileDevice::NoError)
        return writeFailure(f);
    return Status<>::success();
}

} // namespace quorvel::sync
