// genmon's arguments and the files kept between its polls.
#include "cli/Genmon.h"

#include "cli/Args.h"
#include "cli/Commands.h"
#include "platform/system/Environment.h"
#include "platform/store/Registry.h"
#include "platform/VisibleText.h"
#include "platform/desktop/RuntimeFolder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quorvel::cli {

namespace {

const QByteArray kStateMagic = "quorvel-genmon 1";

// A file's identity for the fingerprint: size and time of change, or "-" when missing.
QByteArray fileStamp(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return "-";
    return QByteArray::number(info.size()) + ':' + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ':' +
           QFile::encodeName(info.symLinkTarget());
}

} // namespace

const char kGenmonUsage[] =
    "Usage: quorvelctl genmon [--height H] [--at TIME]\n"
    "\n"
    "Prints the XML of xfce's Generic Monitor plugin (xfce4-genmon-plugin): the stored tray\n"
    "clock layout as a picture, drawn by the panel clock's drawer, the stored tooltip's text\n"
    "as its tooltip, and a click that asks the program for its click action\n"
    "(quorvelctl action --start CLICK). The picture is written under the runtime folder\n"
    "($XDG_RUNTIME_DIR/quorvel). A poll while its texts stay the same prints the XML kept from\n"
    "the one before, without drawing.\n"
    "  --height H  the panel's height in pixels (1-4096), which the plugin does not pass on;\n"
    "              the clock is placed in it as in a panel of that height\n"
    "  --at TIME   draw the moment TIME (ISO 8601 UTC or @SECONDS) instead of now\n";

platform::Result<GenmonRequest> parseGenmonArguments(const QStringList &args)
{
    GenmonRequest r;
    ArgReader reader(args);
    while (!reader.atEnd()) {
        const QString name = reader.next();
        if (!reader.isOption())
            return platform::Status<>::failure(QStringLiteral("genmon: unexpected argument '%1'").arg(platform::visibleText(name)));
        if (name != QLatin1String("--height") && name != QLatin1String("--at"))
            return platform::Status<>::failure(QStringLiteral("genmon: unknown option '%1'").arg(platform::visibleText(name)));
        const platform::Result<QString> value = reader.value(name);
        if (!value)
            return platform::Status<>::failure(QStringLiteral("genmon: %1 needs a value").arg(name));
        if (name == QLatin1String("--height")) {
            bool ok = false;
            const int h = value->toInt(&ok);
            if (!ok || h < 1 || h > 4096)
                return platform::Status<>::failure(
                    QStringLiteral("genmon: --height must be a number of pixels from 1 to 4096, not '%1'").arg(platform::visibleText(*value)));
            r.height = h;
        } else {
            QString error;
            r.at = parseUtcTime(*value, &error);
            if (!r.at)
                return platform::Status<>::failure(QStringLiteral("genmon: %1").arg(error));
        }
    }
    return r;
}

std::optional<GenmonRequest> genmonRequest(const QStringList &args, int *status)
{
    *status = 0;
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        out(QString::fromLatin1(kGenmonUsage));
        return std::nullopt;
    }
    platform::Result<GenmonRequest> request = parseGenmonArguments(args);
    if (!request) {
        *status = usageError(request.status().message);
        return std::nullopt;
    }
    return std::move(*request);
}

platform::Result<GenmonFiles> GenmonFiles::open(const GenmonRequest &request)
{
    const platform::Result<QString> folder = platform::runtimeFolder();
    if (!folder)
        return platform::Status<>::failure(QStringLiteral("the runtime folder is refused: %1").arg(folder.status().message));
    const QString base = *folder + QStringLiteral("/genmon-") +
                         (request.height ? QString::number(*request.height) : QStringLiteral("auto"));
    GenmonFiles files;
    files.m_picture = base + QStringLiteral(".png");
    files.m_state = base + QStringLiteral(".state");
    return files;
}

QByteArray GenmonFiles::fingerprint()
{
    const QString store = platform::Registry::defaultFile();
    QByteArray f = fileStamp(store) + ' ' + fileStamp(store + QStringLiteral("-wal")) + ' ' +
                   fileStamp(QStringLiteral("/etc/localtime"));
    for (const char *name : {"TZ", "LC_ALL", "LC_TIME", "LANG"})
        f += ' ' + platform::environmentVariable(QString::fromLatin1(name)).value_or(QString()).toUtf8().toPercentEncoding();
    return f;
}

std::optional<QByteArray> GenmonFiles::current(qint64 nowMs) const
{
    QFile f(m_state);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;  // never drawn here, or removed: draw
    const QByteArray state = f.read(64 * 1024);
    const QList<QByteArray> lines = state.split('\n');
    if (lines.size() < 4 || lines[0] != kStateMagic || lines[1] != fingerprint())
        return std::nullopt;
    bool ok = false;
    const qint64 until = lines[2].toLongLong(&ok);
    if (!ok || nowMs >= until)
        return std::nullopt;
    // The XML is the rest, after the third line break.
    return state.mid(lines[0].size() + lines[1].size() + lines[2].size() + 3);
}

platform::Status<> GenmonFiles::keep(const QByteArray &xml, qint64 untilMs, const QByteArray &fingerprint) const
{
    QSaveFile f(m_state);
    if (f.open(QIODevice::WriteOnly) && f.write(kStateMagic + '\n' + fingerprint + '\n' + QByteArray::number(untilMs) + '\n' + xml) >= 0 &&
        f.commit())
        return platform::Status<>::success();
    return platform::Status<>::failure(QStringLiteral("cannot write \"%1\": %2").arg(m_state, f.errorString()));
}

} // namespace quorvel::cli
