#include "platform/system/Autorun.h"

#include "platform/system/DataFolder.h"
#include "platform/system/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace quorvel::platform {

namespace {

const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

QString quoted(const QString &arg)
{
    QString q = QStringLiteral("\"");
    for (const QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            q += u'\\';
        q += c;
    }
    return q + u'"';
}

QString execArgument(const QString &arg, bool forceQuotes)
{
    const bool needs = forceQuotes || arg.isEmpty() ||
                       std::any_of(arg.begin(), arg.end(), [](QChar c) { return kReserved.contains(c); });
    QString a = needs ? quoted(arg) : arg;
    return a.replace(u'%', QStringLiteral("%%"));  // a field code otherwise
}

// The escapes of a desktop entry's string values, applied to the whole Exec value.
QString escapedValue(const QString &value)
{
    QString v;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': v += QStringLiteral("\\\\"); break;
        case '\n': v += QStringLiteral("\\n"); break;
        case '\t': v += QStringLiteral("\\t"); break;
        case '\r': v += QStringLiteral("\\r"); break;
        default: v += c;
        }
    }
    return v;
}

} // namespace

QString autostartFolder() { return userConfigFolder() + QStringLiteral("/autostart"); }

QString autorunEntryFile(const QString &name) { return autostartFolder() + u'/' + name + QStringLiteral(".desktop"); }

bool autorunEntryExists(const QString &name) { return QFileInfo(autorunEntryFile(name)).isFile(); }

QString autorunProgram() { return installFolders().programs + QStringLiteral("/quorvel"); }

QString desktopExecValue(const QString &program, const QStringList &arguments)
{
    QStringList words{execArgument(program, true)};
    for (const QString &a : arguments)
        words << execArgument(a, false);
    return escapedValue(words.join(u' '));
}

AutorunResult writeAutorunEntry(const QString &name, const QString &program, const QStringList &arguments)
{
    const QString file = autorunEntryFile(name);
    if (!QDir().mkpath(autostartFolder()))
        return AutorunResult::failure(QStringLiteral("Cannot create the autostart folder '%1'").arg(autostartFolder()));
    QSaveFile out(file);
    const auto writeFailed = [&] {
        return AutorunResult::failure(
            QStringLiteral("Cannot write the autostart entry '%1': %2").arg(file, out.errorString()));
    };
    if (!out.open(QIODevice::WriteOnly))
        return writeFailed();
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nTerminal=false\n")
                             .arg(escapedValue(name), desktopExecValue(program, arguments));
    out.write(text.toUtf8());
    if (!out.commit())
        return writeFailed();
    return {};
}

AutorunResult removeAutorunEntry(const QString &name)
{
    QFile file(autorunEntryFile(name));
    if (!QFileInfo::exists(file.fileName()) && !QFileInfo(file.fileName()).isSymLink())
        return {};
    if (!file.remove())
        return AutorunResult::failure(
            QStringLiteral("Cannot delete the autostart entry '%1': %2").arg(file.fileName(), file.errorString()));
    return {};
}

} // namespace quorvel::platform
