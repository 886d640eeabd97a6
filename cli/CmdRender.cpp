// quorvelctl render TARGET [OPTIONS] --out FILE: draws what the program would show at a
// moment and writes it as a PNG. Each target is one function in the table below.
#include "cli/Commands.h"

#include "deskclock/AnalogClockDrawer.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QSet>
#include <QTimeZone>
#include <optional>

namespace quorvel::cli {

namespace {

// The parsed options of one render call.
struct Request {
    QHash<QString, QString> values;  // "--skin" -> "file"
    QSet<QString> flags;             // "--unknown"
    QDateTime at;                    // the moment, in UTC

    QString value(const QString &name) const { return values.value(name); }
    bool has(const QString &name) const { return flags.contains(name) || values.contains(name); }
};

// A picture, or a message saying why there is none (a usage error: status 2).
struct Picture {
    QImage image;
    QString error;
};

struct Target {
    const char *name;
    const char *usage;  // options after the target name, for the help text
    QStringList valueOptions;
    QStringList flagOptions;
    QStringList requiredOptions;
    Picture (*draw)(const Request &r);
};

Picture drawAnalog(const Request &r)
{
    const QString skin = r.value(QStringLiteral("--skin"));
    TAnalogClockDrawer drawer;
    if (!drawer.LoadSkin(skin))
        return {{}, QStringLiteral("cannot read skin: %1").arg(drawer.LastError())};
    if (!drawer.FailedImages().isEmpty())
        return {{}, QStringLiteral("skin \"%1\": cannot load image \"%2\"").arg(skin, drawer.FailedImages().first())};
    if (!drawer.GetClockSize().isValid())
        return {{}, QStringLiteral("skin \"%1\" names no face image").arg(skin)};
    const double time = r.has(QStringLiteral("--unknown")) ? 0.0 : instantFromLocal(r.at.toLocalTime());
    return {drawer.Render(time), {}};
}

const Target kTargets[] = {
    {"analog", "--skin FILE [--unknown]", {QStringLiteral("--skin")}, {QStringLiteral("--unknown")},
     {QStringLiteral("--skin")}, drawAnalog},
};

QString usage()
{
    QString text = QStringLiteral("Usage: quorvelctl render TARGET [OPTIONS] [--at TIME] --out FILE\n"
                                  "Draws a picture at TIME (ISO 8601, e.g. 2026-03-04T09:05:00Z; "
                                  "default now) and writes it as PNG.\nTargets:\n");
    for (const Target &t : kTargets)
        text += QStringLiteral("  %1 %2\n").arg(QString::fromLatin1(t.name), QString::fromLatin1(t.usage));
    return text;
}

// An ISO 8601 moment; one without an offset is read as UTC.
std::optional<QDateTime> parseMoment(const QString &text)
{
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        return std::nullopt;
    if (dt.timeSpec() == Qt::LocalTime)
        dt = QDateTime(dt.date(), dt.time(), QTimeZone::utc());
    return dt.toUTC();
}

// Splits the arguments after the target name; a message when they do not fit the target.
QString parseArguments(const Target &t, QStringList args, Request &r)
{
    const QStringList common = {QStringLiteral("--out"), QStringLiteral("--at")};
    while (!args.isEmpty()) {
        const QString name = args.takeFirst();
        if (t.flagOptions.contains(name)) {
            r.flags.insert(name);
        } else if (t.valueOptions.contains(name) || common.contains(name)) {
            if (args.isEmpty())
                return QStringLiteral("render %1: %2 needs a value").arg(QString::fromLatin1(t.name), name);
            r.values.insert(name, args.takeFirst());
        } else {
            return QStringLiteral("render %1: unknown option '%2'").arg(QString::fromLatin1(t.name), name);
        }
    }
    for (const QString &name : t.requiredOptions + QStringList{QStringLiteral("--out")})
        if (r.value(name).isEmpty())
            return QStringLiteral("render %1: %2 is required").arg(QString::fromLatin1(t.name), name);
    if (r.values.contains(QStringLiteral("--at"))) {
        const std::optional<QDateTime> at = parseMoment(r.value(QStringLiteral("--at")));
        if (!at)
            return QStringLiteral("render: '%1' is not an ISO 8601 time").arg(r.value(QStringLiteral("--at")));
        r.at = *at;
    } else {
        r.at = QDateTime::currentDateTimeUtc();
    }
    return {};
}

QString writePng(const QImage &image, const QString &file)
{
    QImageWriter writer(file, "png");
    if (!writer.write(image))
        return QStringLiteral("cannot write \"%1\": %2").arg(file, writer.errorString());
    return {};
}

// Failures of the inputs or the output are messages and status 2, like usage errors,
// but without the pointer to --help.
int fail(const QString &message)
{
    err(QStringLiteral("quorvelctl: %1\n").arg(message));
    return 2;
}

} // namespace

int runRender(const QStringList &args)
{
    if (args.isEmpty()) {
        QStringList names;
        for (const Target &t : kTargets)
            names.append(QString::fromLatin1(t.name));
        return usageError(QStringLiteral("render needs a target: %1").arg(names.join(QStringLiteral(", "))));
    }
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        out(usage());
        return 0;
    }
    for (const Target &t : kTargets) {
        if (args.first() != QLatin1String(t.name))
            continue;
        Request r;
        if (const QString e = parseArguments(t, args.mid(1), r); !e.isEmpty())
            return usageError(e);
        const Picture picture = t.draw(r);
        if (!picture.error.isEmpty())
            return fail(picture.error);
        if (const QString e = writePng(picture.image, r.value(QStringLiteral("--out"))); !e.isEmpty())
            return fail(e);
        return 0;
    }
    return usageError(QStringLiteral("render: unknown target '%1'").arg(args.first()));
}

} // namespace quorvel::cli
