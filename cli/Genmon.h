// quorvelctl genmon and tint2: xfce's Generic Monitor plugin and tint2's executor run a command
// each period and show the picture it names. What quorvelctl (which prints what the running
// program prepared, or the picture drawn before while that still holds) and quorvelctl-helper
// (which draws it anew) share: the arguments, the files kept in the runtime folder between
// polls, and the output for each panel.
#pragma once

#include "time/Time.h"
#include "platform/Status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorvel::cli {

// genmon prints the plugin's XML; tint2 the picture's path on standard output and the
// tooltip on standard error (the executor shows that as the tooltip).
enum class PanelMode { Genmon, Tint2 };

struct GenmonRequest {
    PanelMode mode = PanelMode::Genmon;
    std::optional<int> height;
    std::optional<core::UtcTime> at;  // a fixed moment: drawn each time, never kept
};

// The request, or a usage error's message.
platform::Result<GenmonRequest> parseGenmonArguments(PanelMode mode, const QStringList &args);
// What both runs do first: the request, or nothing when the run ends at once (help printed,
// or a usage error told), with its exit status in *status.
std::optional<GenmonRequest> genmonRequest(PanelMode mode, const QStringList &args, int *status);
// The panel's output for a picture and its tooltip.
void printPanelOutput(PanelMode mode, const QString &picture, const QByteArray &tooltip);
// What the running program prepared for the request's height, printed; false when it
// prepared nothing that holds now. The poll is marked either way, so that the program
// draws this height from now on.
bool printPrepared(const GenmonRequest &request);

// The picture ("genmon-<height>.png") and the state that says until when it and its tooltip
// hold ("genmon-<height>.state"), in the runtime folder, which only this user can write.
class GenmonFiles {
public:
    // A message when the runtime folder is refused.
    static platform::Result<GenmonFiles> open(const GenmonRequest &request);

    const QString &picture() const { return m_picture; }
    // The tooltip the last drawing kept, when it still holds at nowMs (milliseconds since
    // 1970) for the settings, zone and locale as they are now.
    std::optional<QByteArray> current(qint64 nowMs) const;
    // Keeps the tooltip until untilMs for the settings as fingerprint found them.
    platform::Status<> keep(const QByteArray &tooltip, qint64 untilMs, const QByteArray &fingerprint) const;

    // What the picture and its texts depend on besides the moment: the store's files, the
    // computer's zone and the locale. Read before drawing, so that a change made while the
    // picture is drawn makes the next poll draw again.
    static QByteArray fingerprint();

private:
    QString m_picture;
    QString m_state;
};

} // namespace quorvel::cli
