#include "sync/EventLog.h"

#include "platform/LocaleFormat.h"
#include "platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace quorvel::sync {

QString EventLog::defaultPath()
{
    return platform::userStateFolder() + QStringLiteral("/quorvel/events.log");
}

QString EventLog::localeStamp(const QDateTime &local)
{
    // The user's short date and long time, as the clocks show them (no zone name).
    static const platform::LocaleFormatter formatter;
    const SYSTEMTIME t = platform::systemTimeOf(local);
    return formatter.shortDate(t) + QLatin1Char(' ') + formatter.longTime(t);
}

EventLog::EventLog(QString path, Stamp stamp) : m_path(std::move(path)), m_stamp(std::move(stamp)) {}

bool EventLog::ensureFolder() const
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool EventLog::reset()
{
    if (!ensureFolder())
        return false;
    QFile f(m_path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

bool EventLog::append(const QString &text)
{
    if (!ensureFolder())
        return false;
    QFile f(m_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray line = (QLatin1Char('[') + m_stamp(QDateTime::currentDateTime()) + QStringLiteral("] ") + text
                             + QLatin1Char('\n'))
                                .toUtf8();
    const bool written = f.write(line) == line.size() && f.flush();
    f.close();
    return written && f.error() == QFileDevice::NoError;
}

} // namespace quorvel::sync
