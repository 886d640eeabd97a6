// quorvelctl genmon: xfce's Generic Monitor panel plugin runs a command each period and shows
// the XML it prints. What quorvelctl (which prints the XML of the picture drawn before, while
// that still holds) and quorvelctl-helper (which draws it anew) share: the arguments, and the
// picture and XML kept in the runtime folder between polls.
#pragma once

#include "time/Time.h"
#include "platform/Status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorvel::cli {

extern const char kGenmonUsage[];

struct GenmonRequest {
    std::optional<int> height;
    std::optional<core::UtcTime> at;  // a fixed moment: drawn each time, never kept
};

// The request, or a usage error's message.
platform::Result<GenmonRequest> parseGenmonArguments(const QStringList &args);
// What both genmon runs do first: the request, or nothing when the run ends at once (help
// printed, or a usage error told), with its exit status in *status.
std::optional<GenmonRequest> genmonRequest(const QStringList &args, int *status);

// The picture ("genmon-<height>.png") and the state that says until when its XML holds
// ("genmon-<height>.state"), in the runtime folder, which only this user can write.
class GenmonFiles {
public:
    // A message when the runtime folder is refused.
    static platform::Result<GenmonFiles> open(const GenmonRequest &request);

    const QString &picture() const { return m_picture; }
    // The XML the last drawing kept, when it still holds at nowMs (milliseconds since 1970)
    // for the settings, zone and locale as they are now.
    std::optional<QByteArray> current(qint64 nowMs) const;
    // Keeps xml until untilMs for the settings as fingerprint found them.
    platform::Status<> keep(const QByteArray &xml, qint64 untilMs, const QByteArray &fingerprint) const;

    // What the picture and its texts depend on besides the moment: the store's files, the
    // computer's zone and the locale. Read before drawing, so that a change made while the
    // picture is drawn makes the next poll draw again.
    static QByteArray fingerprint();

private:
    QString m_picture;
    QString m_state;
};

} // namespace quorvel::cli
