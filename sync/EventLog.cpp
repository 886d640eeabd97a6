#include "sync/EventLog.h"

#include "platform/Environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace quorvel::sync {

QString EventLog::defaultPath()
{
    QString state = platform::environmentVariable(QStringLiteral("XDG_STATE_HOME")).value_or(QString());
    // The XDG rules ignore a relative value.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/quorvel/events.log");
}

QString EventLog::localeStamp(const QDateTime &local)
{
    const QLocale locale = QLocale::system();
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(local.time(), QLocale::LongFormat);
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
