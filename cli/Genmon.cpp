// genmon's and tint2's arguments, the files kept between polls, and the output.
#include "cli/Genmon.h"

#include "cli/Args.h"
#include "cli/Commands.h"
#include "platform/system/Environment.h"
#include "platform/store/Registry.h"
#include "platform/VisibleText.h"
#include "platform/desktop/RuntimeFolder.h"
#include "panel/PanelFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quorvel::cli {

namespace {

// Answers one poll of a desktop panel, from the arguments to the bytes it reads back.
// genmonRequest settles help and usage errors, then printPrepared offers what the running program
// left in the runtime folder. GenmonFiles remembers an earlier drawing in a state file: this
// magic, the fingerprint, the end time in milliseconds and the tooltip, parted by line breaks.
// keep writes that layout and current reads it back, so the two must change together.
// printPanelOutput is the one place that knows what each panel expects.
const QByteArray kStateMagic = "quorvel-genmon 2";

// A file's identity for the fingerprint: size and time of change, or "-" when missing.
QByteArray fileStamp(const QString &path)
{
    // The link target counts because size and time are those of the file behind a link:
    // /etc/localtime may be pointed at another zone file that has the same two. A plain file of
    // 4096 bytes gives "4096:1700000000000:", with nothing after the last colon.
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
    "(quorvelctl action --start CLICK). While Quorvel runs, the picture is the one it drew\n"
    "for this height; else it is written under the runtime folder ($XDG_RUNTIME_DIR/quorvel),\n"
    "and a poll while its texts stay the same prints the one before, without drawing.\n"
    "quorvel-panel genmon does the same for less.\n";
const char kTint2Usage[] =
    "Usage: quorvelctl tint2 [--height H] [--at TIME]\n"
    "\n"
    "Prints, for tint2's executor with execp_has_icon = 1, the path of the stored tray clock\n"
    "layout's picture on standard output and the stored tooltip's text on standard error,\n"
    "which tint2 shows as the tooltip when execp_tooltip is unset. The picture is drawn as for\n"
    "quorvelctl genmon; quorvel-panel tint2 does the same for less.\n";
// Appended to both usage texts by genmonRequest. The limits named here are the ones
// parseGenmonArguments checks.
const char kPanelOptions[] =
    "  --height H  the panel's height in pixels (1-4096), which the panel does not pass on;\n"
    "              the clock is placed in it as in a panel of that height\n"
    "  --at TIME   draw the moment TIME (ISO 8601 UTC or @SECONDS) instead of now\n";

// Walks the arguments once and stops at the first mistake. An option given twice keeps its last
// value, and a height left out stays unset, which GenmonFiles::open names "auto".
platform::Result<GenmonRequest> parseGenmonArguments(PanelMode mode, const QStringList &args)
{
    GenmonRequest r;
    r.mode = mode;
    const QString command = mode == PanelMode::Genmon ? QStringLiteral("genmon") : QStringLiteral("tint2");
    ArgReader reader(args);
    while (!reader.atEnd()) {
        const QString name = reader.next();
        if (!reader.isOption())
            return platform::Status<>::failure(QStringLiteral("%1: unexpected argument '%2'").arg(command, platform::visibleText(name)));
        // Checked before the value is read, so that a misspelt option at the end is called unknown
        // instead of lacking a value.
        if (name != QLatin1String("--height") && name != QLatin1String("--at"))
            return platform::Status<>::failure(QStringLiteral("%1: unknown option '%2'").arg(command, platform::visibleText(name)));
        const platform::Result<QString> value = reader.value(name);
        if (!value)
            return platform::Status<>::failure(QStringLiteral("%1: %2 needs a value").arg(command, name));
        if (name == QLatin1String("--height")) {
            bool ok = false;
            // toInt clears ok for text that is no number and for one too large for an int, so both
            // get the same message as 0 or 4097.
            const int h = value->toInt(&ok);
            if (!ok || h < 1 || h > 4096)
                return platform::Status<>::failure(
                    QStringLiteral("%1: --height must be a number of pixels from 1 to 4096, not '%2'").arg(command, platform::visibleText(*value)));
            r.height = h;
        } else {
            QString error;
            r.at = parseUtcTime(*value, &error);
            if (!r.at)
                return platform::Status<>::failure(QStringLiteral("%1: %2").arg(command, error));
        }
    }
    return r;
}

std::optional<GenmonRequest> genmonRequest(PanelMode mode, const QStringList &args, int *status)
{
    *status = 0;
    // Looked for before parsing, so help wins even beside a wrong argument or in the place of a
    // value, as in "--height -h".
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        out(QString::fromLatin1(mode == PanelMode::Genmon ? kGenmonUsage : kTint2Usage) + QString::fromLatin1(kPanelOptions));
        return std::nullopt;
    }
    platform::Result<GenmonRequest> request = parseGenmonArguments(mode, args);
    if (!request) {
        *status = usageError(request.status().message);
        return std::nullopt;
    }
    return std::move(*request);
}

void printPanelOutput(PanelMode mode, const QString &picture, const QByteArray &tooltip)
{
    if (mode == PanelMode::Genmon) {
        outBytes(QByteArray::fromStdString(panel::genmonXml(QFile::encodeName(picture).toStdString(), tooltip.toStdString())));
        return;
    }
    // encodeName gives the path in the file system's own bytes, which the panel needs to open the
    // file.
    outBytes(QFile::encodeName(picture) + '\n');
    err(QString::fromUtf8(tooltip + '\n'));
}

bool printPrepared(const GenmonRequest &request)
{
    // Nothing is marked or read in a folder that fails this check. The request's fixed moment
    // plays no part in this function.
    const std::string folder = panel::runtimeFolderPath();
    if (!panel::trustedFolder(folder))
        return false;
    const std::string size = panel::sizeName(request.height);
    // Marked before the lookup, since a height that has nothing prepared yet is the very one the
    // program must learn of.
    panel::recordPoll(panel::panelFile(folder, size, ".poll"));
    const std::optional<panel::Prepared> prepared = panel::preparedNow(folder, size);
    if (!prepared)
        return false;
    printPanelOutput(request.mode, QFile::decodeName(panel::panelFile(folder, size, ".png").c_str()),
                     QByteArray::fromStdString(prepared->tooltip));
    return true;
}

platform::Result<GenmonFiles> GenmonFiles::open(const GenmonRequest &request)
{
    const platform::Result<QString> folder = platform::runtimeFolder();
    if (!folder)
        return platform::Status<>::failure(QStringLiteral("the runtime folder is refused: %1").arg(folder.status().message));
    // Only names are made here; no file is opened or created. A height of 24 gives genmon-24.png
    // and genmon-24.state, and as the mode is not in the name, both panels share them.
    const QString base = *folder + QStringLiteral("/genmon-") +
                         (request.height ? QString::number(*request.height) : QStringLiteral("auto"));
    GenmonFiles files;
    files.m_picture = base + QStringLiteral(".png");
    files.m_state = base + QStringLiteral(".state");
    return files;
}

QByteArray GenmonFiles::fingerprint()
{
    // The "-wal" file is stamped as well, since with a write-ahead log a change can land there
    // first and leave the store's own size and time as they were.
    const QString store = platform::Registry::defaultFile();
    QByteArray f = fileStamp(store) + ' ' + fileStamp(store + QStringLiteral("-wal")) + ' ' +
                   fileStamp(QStringLiteral("/etc/localtime"));
    // Percent encoding keeps spaces and line breaks out of the values, so the fingerprint stays
    // the single line that current compares: "Europe/Berlin" becomes "Europe%2FBerlin". An unset
    // variable and an empty one read the same.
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
    // An empty tooltip still leaves a fourth, empty piece after the split, so fewer than four
    // means a cut or foreign file. The fingerprint is taken afresh here, and only once the magic
    // has matched.
    if (lines.size() < 4 || lines[0] != kStateMagic || lines[1] != fingerprint())
        return std::nullopt;
    bool ok = false;
    const qint64 until = lines[2].toLongLong(&ok);
    // The end time itself is already too late: with 60000 kept, a poll at 59999 reuses the picture
    // and one at 60000 does not.
    if (!ok || nowMs >= until)
        return std::nullopt;
    // The tooltip is the rest, after the third line break.
    return state.mid(lines[0].size() + lines[1].size() + lines[2].size() + 3);
}

platform::Status<> GenmonFiles::keep(const QByteArray &tooltip, qint64 untilMs, const QByteArray &fingerprint) const
{
    // QSaveFile renames the finished file into place on commit, so a poll reading at the same time
    // finds the old state or the new one, never half of it. The steps are chained: the first that
    // fails skips the rest, and the message comes from errorString.
    QSaveFile f(m_state);
    if (f.open(QIODevice::WriteOnly) && f.write(kStateMagic + '\n' + fingerprint + '\n' + QByteArray::number(untilMs) + '\n' + tooltip) >= 0 &&
        f.commit())
        return platform::Status<>::success();
    return platform::Status<>::failure(QStringLiteral("cannot write \"%1\": %2").arg(m_state, f.errorString()));
}

} // namespace quorvel::cli
