// quorvelctl render TARGET [OPTIONS] --out FILE: draws what the program would show at a
// moment and writes it as a PNG. Each target is one function in the table below.
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Pictures.h"
#include "cli/StoredSettings.h"

#include "calendar/CalendarPage.h"
#include "calendar/MonthCalendarDrawer.h"
#include "deskclock/AnalogClockDrawer.h"
#include "events/EventSources.h"
#include "options/EventSourceOptions.h"
#include "deskclock/DeskClockDrawer.h"
#include "deskclock/DeskClockWindowOptions.h"
#include "deskclock/SkinFile.h"
#include "options/SettingsKeys.h"
#include "options/TextElementOptions.h"
#include "options/TrayClockOptions.h"
#include "platform/store/Registry.h"
#include "platform/desktop/ImageFile.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <QSet>
#include <optional>
using namespace quorvel::core;

using namespace quorvel::deskclock;

namespace quorvel::cli {

namespace {

// The parsed options of one render call.
struct Request {
    // An option given twice keeps its last value, since insert replaces the earlier entry.
    QHash<QString, QString> values;  // "--skin" -> "file"
    QSet<QString> flags;             // "--unknown"
    // Has no value of its own until parseArguments sets it, from --at or from the clock, so a draw
    // function must only see a request that parseArguments accepted.
    UtcTime at;                      // the moment
    qreal scale = 1;                 // device pixels per pixel of the drawing

    // An absent option reads as an empty string, so callers that must tell "absent" from "given
    // but empty" ask has() first.
    QString value(const QString &name) const { return values.value(name); }
    bool has(const QString &name) const { return flags.contains(name) || values.contains(name); }
};

// Turns a message into a failed Picture, so a draw function can return either this or an image;
// runRender prints the message after "quorvelctl: ".
Picture noPicture(const QString &why) { return platform::Status<>::failure(why); }

// A transparent picture of a drawing of size at the request's scale: painters on it work in
// the drawing's own pixels, and text and vectors come out sharp at every scale.
QImage scaledImage(const Request &r, QSize size, QImage::Format format)
{
    // Rounds up so that a fractional scale cuts off no edge: a drawing 101 pixels wide at scale
    // 1.5 needs 151.5 and gets 152.
    QImage image(QSize(qCeil(size.width() * r.scale), qCeil(size.height() * r.scale)), format);
    // Must be set before a painter opens the image, since the painter takes its coordinate scaling
    // from this ratio.
    image.setDevicePixelRatio(r.scale);
    // A new QImage holds uninitialised memory, so whatever the drawing leaves uncovered would show
    // garbage without this fill.
    image.fill(Qt::transparent);
    return image;
}

// Whether the drawing of size at the request's scale is more than a picture may hold.
bool tooLarge(const Request &r, QSize size)
{
    // Rounds as scaledImage does, so the limit is tested on the size that would be allocated. The
    // cast comes before the multiplication because two int sides can overflow: 50000 x 50000 is
    // 2,500,000,000, beyond a 32-bit int.
    return qint64(qCeil(size.width() * r.scale)) * qCeil(size.height() * r.scale) > platform::kMaxImagePixels;
}

// One row of kTargets. parseArguments checks a command line against the three option lists, and
// runRender calls draw only once that check has passed, so draw can rely on the required options
// being present and not empty.
struct Target {
    const char *name;
    const char *usage;  // options after the target name, for the help text
    QStringList valueOptions;
    QStringList flagOptions;
    QStringList requiredOptions;
    Picture (*draw)(const Request &r);
    bool readsSettings = true;  // draws from the stored settings
};

// Draws one clock face from a skin file alone, without the stored settings. Each way a skin can
// fail has its own message, tested in order: unreadable file, unreadable images, no face image.
Picture drawAnalog(const Request &r)
{
    const QString skin = SkinFile::find(r.value(QStringLiteral("--skin")));
    TAnalogClockDrawer drawer;
    if (!drawer.LoadSkin(skin))
        return noPicture(QStringLiteral("cannot read skin: %1").arg(drawer.LastError()));
    // LoadSkin can succeed although images of the skin failed, so they are asked for separately;
    // only the first image error is reported.
    if (!drawer.FailedImages().isEmpty())
        return noPicture(QStringLiteral("skin \"%1\": %2").arg(skin, drawer.ImageErrors().first()));
    if (!drawer.GetClockSize().isValid())
        return noPicture(QStringLiteral("skin \"%1\" names no face image").arg(skin));
    const LocalTime time = r.has(QStringLiteral("--unknown")) ? kUnknownTime : localTimeOf(dateTimeOf(r.at));
    QImage image = scaledImage(r, drawer.GetClockSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter g(&image);
    drawer.Draw(g, time);
    // The painter has to let go of the image before it is returned, because returning may move the
    // image out from under a painter that is still active.
    g.end();
    return image;
}

// A pixel count in a --width or --height value: 1..4096.
std::optional<int> pixels(const Request &r, const QString &name, QString &error)
{
    // An absent option is no error: the empty optional reaches drawTrayClock, which is then given
    // no size for that side.
    if (!r.values.contains(name))
        return std::nullopt;
    bool ok = false;
    const int v = r.value(name).toInt(&ok);
    // A bad value is reported only through error, and the number is returned all the same, so the
    // caller must look at error before using the result. A value that is no number arrives here as
    // 0 with ok false.
    if (!ok || v < 1 || v > 4096)
        error = QStringLiteral("render: %1 must be a number of pixels from 1 to 4096, not '%2'").arg(name, platform::visibleText(r.value(name)));
    return v;
}

// A whole number option in [low, high]; a message when it is something else.
platform::Result<int> intOption(const Request &r, const QString &name, int low, int high)
{
    // An absent option fails here too, because an empty string does not convert to a number.
    bool ok = false;
    const int v = r.value(name).toInt(&ok);
    if (!ok || v < low || v > high)
        return platform::Status<>::failure(
            QStringLiteral("%1 must be a number from %2 to %3").arg(name).arg(low).arg(high));
    return v;
}

Picture drawTray(const Request &r)
{
    QString error;
    const std::optional<int> width = pixels(r, QStringLiteral("--width"), error);
    const std::optional<int> height = pixels(r, QStringLiteral("--height"), error);
    // One test serves both calls. If width and height are both wrong, the message is the one for
    // the height, which was written last.
    if (!error.isEmpty())
        return noPicture(error);
    const platform::Result<StoredTrayClock> tray = loadStoredTrayClock();
    if (!tray)
        return tray.status();
    return drawTrayClock(*tray, r.at, width, height, r.scale);
}

// Draws the desktop clock from two stored objects, the text schema and the window options, with
// the skin from the command line or a fixed default. The size is asked for last, after the options
// are set, and an empty size means there is nothing to show.
Picture drawDeskClock(const Request &r)
{
    QString error;
    const auto schema =
        loadSchema<options::TTextElementSchema>(QStringLiteral("DeskClockSchema"), error);
    if (!error.isEmpty())
        return noPicture(error);
    const QString skin = SkinFile::find(r.has(QStringLiteral("--skin")) ? r.value(QStringLiteral("--skin")) : QStringLiteral("Images/clock2.cfg"));
    TDeskClockDrawer drawer(skin);
    if (!drawer.Clock().Loaded())
        return noPicture(QStringLiteral("cannot read skin: %1").arg(drawer.Clock().LastError()));
    if (!drawer.CellSize().isValid())
        return noPicture(QStringLiteral("skin \"%1\" has no face image").arg(skin));
    drawer.SetOptions(schema->CurrentAs<options::TTextElementOptions>());
    auto window = options::TZintOptions::CreateAt<TDeskClockWindowOptions>(options::HKEY_CURRENT_USER, kDeskClockWindowKey);
    loadStored(*window, QStringLiteral("DeskClockWindow"), error);
    if (!error.isEmpty())
        return noPicture(error);
    drawer.SetColorsFromTheme(window->ColorsFromTheme);
    const QSize size = drawer.ClientSize();
    if (size.isEmpty())
        return noPicture(QStringLiteral("the desktop clock shows no clock (no visible text item)"));
    if (tooLarge(r, size))
        return noPicture(QStringLiteral("the desktop clock needs %1 x %2 pixels, more than a picture may hold")
                             .arg(size.width()).arg(size.height()));
    // This drawer paints on the image itself rather than through a painter opened here, so there
    // is no painter to end before returning.
    QImage image = scaledImage(r, size, QImage::Format_ARGB32);
    drawer.Paint(image, r.at);
    return image;
}

Picture drawCalendar(const Request &r)
{
    // The day is taken in local time, so the same moment can fall on different dates:
    // 2026-03-04T23:30:00Z is already 5 March one hour east of UTC.
    const QDate today = dateTimeOf(r.at).toLocalTime().date();
    QDate selected = today;
    // Either option demands the other: --year 2026 alone enters this branch and fails because
    // --month is empty.
    if (r.has(QStringLiteral("--year")) || r.has(QStringLiteral("--month"))) {
        const platform::Result<int> year = intOption(r, QStringLiteral("--year"), 1601, 2999);
        // A failed year is carried over as the month's result, so the single test below covers
        // both, and the year's message comes first. Past that test both values can be read.
        const platform::Result<int> month = year ? intOption(r, QStringLiteral("--month"), 1, 12) : year;
        if (!month)
            return noPicture(QStringLiteral("render calendar: %1").arg(month.status().message));
        // Only the selected date moves to the first of the asked month; today stays the day of the
        // drawn moment and is handed to PaintPage separately.
        selected = QDate(*year, *month, 1);
    }
    QString error;
    const auto schema = loadSchema<options::TCalendarSchema>(QStringLiteral("CalendarSchema"), error);
    if (!error.isEmpty())
        return noPicture(error);
    const options::TCalendarOptions &o = *schema->CurrentAs<options::TCalendarOptions>();
    calendar::TMonthCalendarDrawer drawer;
    drawer.Prepare(o.MonthCalendar);
    const calendar::PageLayout layout = calendar::LayoutPage(drawer, o, selected);
    // The events of the page's months; subscriptions as cached, since a drawing goes to no server.
    auto sources = options::TZintOptions::CreateAt<options::TEventSourcesOptions>(options::HKEY_CURRENT_USER,
                                                                                  options::kEventSourcesKey);
    loadStored(*sources, QStringLiteral("CalendarWindow\\EventSources"), error);
    if (!error.isEmpty())
        return noPicture(error);
    const auto web = options::TZintOptions::Create<options::TWebUpdateOptions>();
    // The range comes from the laid-out page, so LayoutPage has to run before the events are
    // requested.
    events::LoadRequest request = events::loadRequest(*sources, *web, calendar::FirstDayOfPage(layout), calendar::LastDayOfPage(layout));
    request.refresh = events::Refresh::Never;
    const events::EventsSnapshot snapshot = events::loadEvents(request);
    // Problems with event sources go to standard error but do not stop the drawing, so the command
    // can still end with status 0.
    for (const QString &problem : snapshot.problems)
        err(QStringLiteral("quorvelctl: render calendar: %1\n").arg(platform::visibleText(problem)));
    // The drawer is given a pointer, so the snapshot has to stay alive until PaintPage is done.
    drawer.SetEvents(&snapshot);
    if (tooLarge(r, layout.size))
        return noPicture(QStringLiteral("the calendar needs %1 x %2 pixels, more than a picture may hold")
                             .arg(layout.size.width()).arg(layout.size.height()));
    QImage image = scaledImage(r, layout.size, QImage::Format_ARGB32_Premultiplied);
    QPainter g(&image);
    calendar::PaintPage(g, drawer, layout, today);
    g.end();
    return image;
}

// Adding a target takes a row here and its draw function: the help text, the list of names and the
// option checks all read this table. Only analog sets readsSettings to false, so its failures are
// not put down to a damaged store.
const Target kTargets[] = {
    {"analog", "--skin FILE (or Images/clockN.cfg of the program) [--unknown]", {QStringLiteral("--skin")}, {QStringLiteral("--unknown")},
     {QStringLiteral("--skin")}, drawAnalog, false},
    {"calendar", "[--year Y --month M]", {QStringLiteral("--year"), QStringLiteral("--month")}, {}, {}, drawCalendar},
    {"tray", "[--width W] [--height H]", {QStringLiteral("--width"), QStringLiteral("--height")}, {}, {}, drawTray},
    {"deskclock", "[--skin FILE]", {QStringLiteral("--skin")}, {}, {}, drawDeskClock},
};

QString usage()
{
    QString text = QStringLiteral("Usage: quorvelctl render TARGET [OPTIONS] [--at TIME] [--scale R] --out FILE\n"
                                  "Draws a picture at TIME (ISO 8601, e.g. 2026-03-04T09:05:00Z, or @SECONDS since 1970; "
                                  "default now) and writes it as PNG (FILE \"-\": standard output). No display is "
                                  "needed. R (1 to 4, default 1, e.g. 1.5 or 2) draws for a screen of R device "
                                  "pixels per pixel: the picture is R times as wide and high.\nTargets:\n");
    for (const Target &t : kTargets)
        text += QStringLiteral("  %1 %2\n").arg(QString::fromLatin1(t.name), QString::fromLatin1(t.usage));
    return text;
}

// Splits the arguments after the target name; a message when they do not fit the target.
QString parseArguments(const Target &t, const QStringList &args, Request &r)
{
    // Accepted for every target besides its own options. An option of another target counts as
    // unknown: --width is refused for analog.
    const QStringList common = {QStringLiteral("--out"), QStringLiteral("--at"), QStringLiteral("--scale")};
    const QString target = QString::fromLatin1(t.name);
    ArgReader reader(args);
    while (!reader.atEnd()) {
        const QString name = reader.next();
        if (!reader.isOption())
            return QStringLiteral("render %1: unexpected argument '%2'").arg(target, platform::visibleText(name));
        if (t.flagOptions.contains(name)) {
            if (const QString e = reader.flagWithValue(name); !e.isEmpty())
                return QStringLiteral("render %1: %2").arg(target, e);
            r.flags.insert(name);
        } else if (t.valueOptions.contains(name) || common.contains(name)) {
            const platform::Result<QString> value = reader.value(name);
            if (!value)
                return QStringLiteral("render %1: %2 needs a value").arg(target, name);
            r.values.insert(name, *value);
        } else {
            return QStringLiteral("render %1: unknown option '%2'").arg(target, platform::visibleText(name));
        }
    }
    // An empty value counts as missing, so --out with an empty string is refused here, before
    // anything is drawn.
    for (const QString &name : t.requiredOptions + QStringList{QStringLiteral("--out")})
        if (r.value(name).isEmpty())
            return QStringLiteral("render %1: %2 is required").arg(target, name);
    if (r.values.contains(QStringLiteral("--scale"))) {
        bool ok = false;
        r.scale = r.value(QStringLiteral("--scale")).toDouble(&ok);
        if (!ok || !(r.scale >= 1 && r.scale <= 4))
            return QStringLiteral("render %1: --scale must be a number from 1 to 4, not '%2'")
                .arg(target, platform::visibleText(r.value(QStringLiteral("--scale"))));
    }
    if (r.values.contains(QStringLiteral("--at"))) {
        QString error;
        const std::optional<UtcTime> at = parseUtcTime(r.value(QStringLiteral("--at")), &error);
        if (!at)
            return QStringLiteral("render %1: %2").arg(target, error);
        r.at = *at;
    } else {
        r.at = currentUtcTime();
    }
    return {};
}

// Failures of the inputs or the output are messages and status 2, like usage errors,
// but without the pointer to --help.
int fail(const QString &message)
{
    err(QStringLiteral("quorvelctl: %1\n").arg(message));
    return 2;
}

// A damaged store is a store error (status 1), named once, as every store reader says it.
int storeFailure(const platform::RegStatus &status)
{
    err(QStringLiteral("quorvelctl: %1\n").arg(status.message));
    return 1;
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
    // Looks at every argument before any parsing, so --help wins over an unknown target or a
    // missing --out.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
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
        // Asked only after drawing has failed. When the store itself is damaged, its message
        // replaces the drawer's and the status is 1 instead of 2; a picture that succeeded is
        // written without this test.
        if (const platform::Registry *store = t.readsSettings ? platform::Registry::currentIfExists() : nullptr;
            !picture && store && !store->status().ok())
            return storeFailure(store->status());
        if (!picture)
            return fail(picture.status().message);
        // The output is touched only once a complete picture exists, so a failed drawing leaves an
        // existing file as it was.
        if (const platform::Status<> written = writePng(*picture, r.value(QStringLiteral("--out"))); !written)
            return fail(written.message);
        return 0;
    }
    // Reached only when no name matched, since a matching target returns from inside the loop. The
    // target must come first: "render --out a.png tray" reports "--out" as the unknown target.
    return usageError(QStringLiteral("render: unknown target '%1'").arg(platform::visibleText(args.first())));
}

} // namespace quorvel::cli
