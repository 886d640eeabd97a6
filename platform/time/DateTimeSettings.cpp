/*
 * Chooses and launches a desktop's date and time settings program. findDateTimeSettings() goes
 * through one candidate table twice, first for the entries of the current desktop and then for all
 * of them, while lineOf() drops programs that are not installed. openDateTimeSettings() starts the
 * result detached, or reports the names it looked for.
 */
#include "platform/time/DateTimeSettings.h"

#include <QProcess>
#include <QStandardPaths>

#include <array>
#include <span>

namespace quorvel::platform {

namespace {

constexpr const char *kGnome[] = {"datetime"};
constexpr const char *kPlasma[] = {"kcm_clock"};
constexpr const char *kCinnamon[] = {"calendar"};

struct Candidate {
    const char *desktop;  // as $XDG_CURRENT_DESKTOP names it
    const char *program;
    // A view of the static arrays above, which live as long as the table; empty for a program
    // started without arguments.
    std::span<const char *const> arguments;
};

// Order is preference: under KDE, systemsettings is tried before systemsettings5, and the second
// pass takes the first installed entry from the top.
const std::array<Candidate, 7> kCandidates = {{
    {"GNOME", "gnome-control-center", kGnome},
    {"KDE", "systemsettings", kPlasma},
    {"KDE", "systemsettings5", kPlasma},
    {"XFCE", "xfce4-datetime-settings", {}},
    {"X-Cinnamon", "cinnamon-settings", kCinnamon},
    {"MATE", "mate-time-admin", {}},
    {"LXQt", "lxqt-admin-time", {}},
}};

std::optional<ProgramLine> lineOf(const Candidate &candidate)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(candidate.program));
    if (path.isEmpty())
        return std::nullopt;
    ProgramLine line{path, {}};
    for (const char *argument : candidate.arguments)
        line.arguments << QString::fromLatin1(argument);
    return line;
}

} // namespace

std::optional<ProgramLine> findDateTimeSettings()
{
    // The variable can hold several names: "ubuntu:GNOME" splits in two, and the second matches
    // the GNOME entry. Unset, it gives an empty list and the first pass finds nothing.
    const QStringList current = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const Candidate &c : kCandidates)
        if (current.contains(QLatin1String(c.desktop), Qt::CaseInsensitive))
            if (auto line = lineOf(c))
                return line;
    for (const Candidate &c : kCandidates)
        if (auto line = lineOf(c))
            return line;
    return std::nullopt;
}

Status<> openDateTimeSettings()
{
    const std::optional<ProgramLine> line = findDateTimeSettings();
    if (!line) {
        QStringList names;
        for (const Candidate &c : kCandidates)
            names << QString::fromLatin1(c.program);
        names.removeDuplicates();
        return Status<>::failure(QStringLiteral("none of %1 is installed").arg(names.join(QStringLiteral(", "))));
    }
    QProcess process;
    process.setProgram(line->program);
    process.setArguments(line->arguments);
    // Keeps the detached program from reading this process's standard input, such as a terminal.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        return Status<>::failure(QStringLiteral("%1 did not start: %2").arg(line->program, process.errorString()));
    return Status<>::success();
}

} // namespace quorvel::platform
